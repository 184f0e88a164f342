#include "shared/cfe/element.hpp"
#include "shared/cfe/signer.hpp"
#include "shared/core/scramble.hpp"
#include "shared/system/files.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/judge.hpp"
#include "tools/certificate/self_signed.hpp"

#include <QTemporaryDir>

namespace cfe {
namespace {

/// The authority's answers, written by the catalogue, signed, and judged by the authority's own schemas.
struct Messages : DatabaseTest {
    Messages() {
        issued.write(folder.filePath("dgi"));
        EXPECT_TRUE(signer.xCrypCreate(context, folder.filePath("dgi.pem"), xencripta(settings, "Clave1")));
    }

    testing::AssertionResult obeys(const QString& schema, const Element& message, const QString& tag) {
        const QString schemas = qEnvironmentVariable("DGI_SCHEMAS");
        const QString path = folder.filePath(tag + ".xml");
        os::WriteFileFromString(path, signer.xCryptoSign(context, message.toXml(), tag).toUtf8());
        const Verdict verdict =
            judge("xmllint", {"--nonet", "--noout", "--schema", schemas + "/v1.31/" + schema, path});
        return testing::AssertionResult(verdict.accepted) << verdict.complaints.toStdString();
    }

    QTemporaryDir folder;
    tools::SelfSigned issued{"DGI", "219999830019", "Clave1"};
    Signer signer{Variant::BackOffice};
};

TEST_F(Messages, AnEnvelopesAcknowledgementsObeyTheAuthoritysSchemas) {
    if (qEnvironmentVariable("DGI_SCHEMAS").isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS names no folder of the authority's schemas";

    Element envelope("dgiACKSobredefType");
    envelope.setVersion("1.0");
    envelope["Caratula"]
        .set("RUCReceptor", "219999830019")
        .set("RUCEmisor", "219990010019")
        .set("IDRespuesta", 4711)
        .set("NomArch", "Sob_219990010019_20260316_1.xml")
        .set("FecHRecibido", "2026-03-16T10:00:00-03:00")
        .set("IDEmisor", 1)
        .set("CantidadCFE", 2)
        .set("Tmst", "2026-03-16T10:00:05-03:00");
    Element& detail = envelope["Detalle"].set("Estado", "BS");
    detail.add("MotivosRechazo").set("Motivo", "S01").set("Glosa", "Formato del archivo no es el indicado");
    EXPECT_TRUE(obeys("ACKSobre.xsd", envelope, "ACKSobre"));

    Element documents("dgiACKCFEdefType");
    documents.setVersion("1.0");
    documents["Caratula"]
        .set("RUCReceptor", "219999830019")
        .set("RUCEmisor", "219990010019")
        .set("IDRespuesta", 4712)
        .set("NomArch", "Sob_219990010019_20260316_1.xml")
        .set("FecHRecibido", "2026-03-16T10:00:00-03:00")
        .set("IDEmisor", 1)
        .set("IDReceptor", 4711)
        .set("CantenSobre", 1)
        .set("CantResponden", 1)
        .set("CantCFERechazados", 1)
        .set("Tmst", "2026-03-16T10:00:05-03:00");
    Element& line = documents.add("ACKCFE_Det");
    line.set("Nro_ordinal", 1).set("TipoCFE", 101).set("Serie", "A").set("NroCFE", 7);
    line.set("FechaCFE", "2026-03-16").set("TmstCFE", "2026-03-16T09:59:00-03:00").set("Estado", "BE");
    line.add("MotivosRechazoCF").set("Motivo", "E02").set("Glosa", "Tipo y Nº de CFE ya existe en los registros");
    EXPECT_TRUE(obeys("ACKCFE_DGI.xsd", documents, "ACKCFE"));
}

} // namespace
} // namespace cfe
