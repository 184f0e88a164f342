/*
 * Exercises the fiscal file helpers on real files in a temporary folder: sealing a complement,
 * writing an envelope with its addenda and taking a certificate out of its key file. A certificate
 * made for the test stands for the authority, so the test holds the private key too and can open
 * what was sealed. The results are judged by the openssl and xmllint programs as well as by
 * comparing text, so both must be there to run.
 */
#include "shop/authority/fiscal_files.hpp"

#include "ground/core/xml_text.hpp"
#include "ground/system/files.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/judge.hpp"
#include "tools/certificate/self_signed.hpp"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace cfe {
namespace {

// 48 hexadecimal digits make the 24 bytes of a three-key triple DES key, and the 16 of the vector
// make one 8-byte block. Both are also passed to openssl as they stand, so they must stay plain
// hexadecimal.
constexpr const char* key = "0123456789ABCDEFFEDCBA987654321000112233445566AA";
constexpr const char* vector = "1122334455667788";

struct FiscalFiles : DatabaseTest {
    FiscalFiles() {
        // The certificate is looked for by a relative name, so the temporary folder has to be the
        // current one.
        QDir::setCurrent(folder.path());
        settings.setLocals("cfe_clave3des", key);
        settings.setLocals("cfe_vector3des", vector);
    }
    // This body runs before the members are destroyed, so the process has left the folder by the
    // time QTemporaryDir removes it.
    ~FiscalFiles() override { QDir::setCurrent(startedIn); }

    QString file(const QString& name) const { return folder.filePath(name); }
    // Returns void because ASSERT_TRUE needs it. A failed assertion leaves this helper but not the
    // test that called it, which runs on to its next line.
    static void openssl(const QStringList& arguments) {
        const Verdict verdict = judge("openssl", arguments);
        ASSERT_TRUE(verdict.accepted) << verdict.complaints.toStdString();
    }

    QTemporaryDir folder;
    // Member initialisers run before the constructor's body, so this still records the folder from
    // before setCurrent.
    const QString startedIn = QDir::currentPath();
    tools::SelfSigned authority{"DGI", "219999830019", "Prueba1"};
};

TEST_F(FiscalFiles, TheFirstFiscalComplementIsSealedForTheAuthority) {
    const QString complement = "<Compl_Fiscal_Data><Pais>U</Pais></Compl_Fiscal_Data>";
    // The length matters: 53 is no multiple of the 8-byte block, so three blanks must be added to
    // reach 56.
    ASSERT_EQ(complement.size(), 53);
    // Two equal complements, so that a count of one afterwards shows that the second was left in
    // clear.
    const QString cfe = "<CFE><eTck>" + complement + complement + "</eTck></CFE>";
    EXPECT_EQ(encryptComplement(context, cfe), cfe) << "without the authority's certificate nothing changes";

    authority.write(file("dgiprueba"));
    const QString sealed = encryptComplement(context, cfe);
    EXPECT_EQ(sealed.count(complement), 1);
    EXPECT_TRUE(sealed.startsWith("<CFE><eTck><EncryptedData xmlns:xenc=\"http://www.w3.org/2001/04/xmlenc#\""));
    EXPECT_FALSE(sealed.contains("/>")) << "every element has its end tag, so the digest of the text holds";

    // The authority opens the key block with its private key, and then the complement with what it finds there.
    const auto cipherValue = [&](int occurrence) {
        // The first CipherValue holds the encrypted key block, the second the encrypted
        // complement.
        return QByteArray::fromBase64(
            xmltext::elementContent(xmltext::elementNamed(sealed, "CipherValue", occurrence)).toLatin1());
    };
    ASSERT_TRUE(os::writeWholeFile(file("block.bin"), cipherValue(1)));
    const QByteArray data = cipherValue(2);
    EXPECT_EQ(data.size(), 56) << "53 characters and three blanks";
    ASSERT_TRUE(os::writeWholeFile(file("data.bin"), data));
    openssl({"pkcs12", "-in", file("dgiprueba.pfx"), "-nocerts", "-nodes", "-passin", "pass:Prueba1", "-out",
             file("key.pem")});
    openssl({"pkeyutl", "-decrypt", "-inkey", file("key.pem"), "-in", file("block.bin"), "-out", file("opened.bin")});
    // The opened block holds the 8 bytes of the vector first and then the 24 of the key.
    EXPECT_EQ(os::readWholeFile(file("opened.bin")).toHex().toUpper(), QByteArray(vector) + key);
    // With -nopad openssl leaves the end of the text alone, so the three blanks of filling stay
    // visible in the output.
    const Verdict plain =
        judge("openssl", {"enc", "-d", "-des-ede3-cbc", "-nopad", "-K", key, "-iv", vector, "-in", file("data.bin")});
    EXPECT_EQ(plain.output, complement + "   ");
}

TEST_F(FiscalFiles, AnEnvelopeForAnotherCompanyCarriesItsAddendaEscaped) {
    // The dot in the folder's name checks that the extension is sought in the file's name and not
    // in the whole path.
    QDir().mkpath(file("envios.2026/Aceptads"));
    const QString envelope = file("envios.2026/Aceptads/sobre.xml");
    // The cover names receiver 2 while the document names 12345678; the envelope written below
    // must carry the document's receiver, and the issuer's number without its blanks.
    ASSERT_TRUE(os::writeWholeFile(
        envelope, "<EnvioCFE><Caratula><RutReceptor>2</RutReceptor><RUCEmisor> 219990010019 </RUCEmisor><Idemisor>"
                  "7</Idemisor><Fecha>2026-03-16T10:00:00-03:00</Fecha><X509Certificate>MIIB</X509Certificate>"
                  "</Caratula><CFE version=\"1.0\"><eTck><DocRecep>12345678</DocRecep></eTck></CFE></EnvioCFE>"));
    EXPECT_FALSE(writeAddendaEnvelope(file("falta.xml"), "", ""));
    ASSERT_TRUE(writeAddendaEnvelope(envelope, "Entregar a Peña & <Cía>", "Sin notas"));

    // The result lands one folder above Aceptads, with AD added to the name: sobre.xml gives
    // sobreAD.xml.
    const QByteArray written = os::readWholeFile(file("envios.2026/sobreAD.xml"));
    EXPECT_EQ(QString::fromUtf8(written),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<EnvioCFE_entreEmpresas version=\"1.0\" xmlns=\"http://cfe.dgi.gub.uy\">\n<Caratula version=\"1.0\">\n"
              "<RutReceptor>12345678</RutReceptor>\n<RUCEmisor>219990010019</RUCEmisor>\n<Idemisor>7</Idemisor>\n"
              "<CantCFE>1</CantCFE>\n<Fecha>2026-03-16T10:00:00-03:00</Fecha>\n"
              "<X509Certificate>MIIB</X509Certificate>\n</Caratula>\n<CFE_Adenda>\n"
              "<CFE version=\"1.0\"><eTck><DocRecep>12345678</DocRecep></eTck></CFE>\n<Adenda>\n"
              "<Observaciones>Entregar a Peña &amp; &lt;Cía&gt;</Observaciones>\n<Notas>Sin notas</Notas>\n"
              "</Adenda>\n</CFE_Adenda>\n</EnvioCFE_entreEmpresas>");
    EXPECT_TRUE(judge("xmllint", {"--noout", "--nonet", file("envios.2026/sobreAD.xml")}).accepted);
}

TEST_F(FiscalFiles, ACertificateIsTakenOutOfItsKeyFile) {
    authority.write(file("empresa"));
    // With the old PEM file gone, the one read at the end must come from the export.
    QFile::remove(file("empresa.pem"));
    EXPECT_EQ(exportCertificate(file("falta"), "Prueba1"), -1);
    EXPECT_EQ(exportCertificate(file("empresa.pfx"), "otra"), 1);
    // The name may come with blanks around it and without .pfx. The results are 0 for success, 1
    // for a wrong password and -1 for a missing file.
    EXPECT_EQ(exportCertificate(" " + file("empresa") + " ", "Prueba1"), 0);
    openssl({"x509", "-inform", "DER", "-in", file("empresa.cer"), "-noout"});
    const Verdict subject = judge("openssl", {"x509", "-in", file("empresa.pem"), "-noout", "-subject"});
    EXPECT_TRUE(subject.output.contains("DGI")) << subject.output.toStdString();
}

} // namespace
} // namespace cfe
