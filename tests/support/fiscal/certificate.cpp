/*
 * Certifies the company under one fixed base path in the temporary folder and returns that path
 * with ".pem" added.
 */
#include "tests/support/fiscal/certificate.hpp"

#include "ground/system/files.hpp"
#include "tools/certificate/company_certificate.hpp"

QString giveCertificate(Context& context) {
    const QString basePath = os::getTempDir() + "company";
    tools::certifyCompany(context, basePath, "Clave-de-prueba");
    return basePath + ".pem";
}
