/*
 * Makes sure that the certificate's files exist, then stores their base path and scrambled
 * password in the company's row.
 */
#include "tools/certificate/company_certificate.hpp"

#include "ground/core/scramble.hpp"
#include "ground/db/database.hpp"
#include "schema/company.hpp"
#include "tools/certificate/self_signed.hpp"

#include <QFile>

namespace tools {

void certifyCompany(Context& context, const QString& basePath, const QString& password) {
    db::Row company = context.db.find(EMPRES, ownRow).value();
    if (!QFile::exists(basePath + ".pfx"))
        SelfSigned{company[EMPRES.Des_empres], company[EMPRES.Ruc_empres], password}.write(basePath);
    company.set(EMPRES.EmprCertif, basePath).set(EMPRES.EmprCertPw, scrambledText(context.settings, password));
    // Read back because the row may hold less than it was given: a shortened path would name other
    // files. Throwing before the update leaves the stored row as it was.
    if (company[EMPRES.EmprCertif] != basePath)
        throw std::runtime_error("La ruta del certificado es demasiado larga: " + basePath.toStdString());
    context.db.update(company);
}

} // namespace tools
