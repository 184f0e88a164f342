/*
 * Takes a Signer through loading a certificate, signing and refusing, with self-signed certificate
 * files written anew for each test. A load must succeed before signing: after a failed one,
 * signDocument returns an empty text. Signatures are verified by judges apart from the signer, and
 * variants of the key files are made with the openssl command. The fixture's clock sets the time
 * at which a certificate is used, and person.shown collects the messages that refusals produce.
 */
#include "ground/cfe/element.hpp"
#include "ground/cfe/signer.hpp"
#include "ground/core/scramble.hpp"
#include "ground/core/xml_text.hpp"
#include "ground/system/files.hpp"
#include "tests/support/database_test.hpp"
#include "tests/support/fiscal/judges.hpp"
#include "tests/support/judge.hpp"
#include "tools/certificate/self_signed.hpp"

#include <QFile>
#include <QTemporaryDir>

namespace cfe {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

QDateTime utc(const QString& text) {
    return QDateTime::fromString(text, Qt::ISODate);
}

class Signing : public DatabaseTest {
protected:
    // The .pem and .pfx files must lie under the base name before a test loads them.
    Signing() { issued.write(base); }

    bool load(const QString& path, const QString& password = "Secreta1") {
        return signer.loadCertificate(context, path, scrambledText(settings, password));
    }

    // Builds a small unsigned CFE in which the name and the number are all that varies, so a
    // difference between two digests comes from these.
    static QString document(const QString& name, int number = 1) {
        Element root("dgi_CFEDefType");
        Element& heading = root.setVersion("1.0")["eTck"]["Encabezado"];
        heading["IdDoc"].set("TipoCFE", 101).set("Serie", "A").set("Nro", number);
        heading["Emisor"].set("RznSoc", name);
        return root.toXml();
    }

    // ASSERT_TRUE needs a function that returns nothing. A failure leaves this helper alone, and
    // the calling test goes on.
    static void openssl(const QStringList& arguments) { ASSERT_TRUE(judge("openssl", arguments).accepted); }

    QTemporaryDir folder;
    // base is built from folder, and pem from base, so the order of these declarations matters.
    const QString base = folder.filePath("Empresa");
    const QString pem = base + ".pem";
    tools::SelfSigned issued{"Peña & <Hijos>", "219990010019", "Secreta1"};
    Signer signer{Variant::Till};
};

TEST_F(Signing, CleansTheValuesAndGivesASignatureThatHoldsForThoseBytesAlone) {
    // Both variants drop the ampersand, the accents and apostrophe standing alone, the tab and the
    // carriage return: " & " leaves two spaces and the last word becomes OBrien. Angle brackets
    // stay, escaped. Till also turns accented letters into plain ones.
    const std::pair<Variant, QString> cases[] = {{Variant::Till, "NandU  Co &lt;\"ua\"&gt; lt; OBrien"},
                                                 {Variant::BackOffice, "ÑandÚ  Co &lt;\"üáÜç\"&gt; lt; OBrien"}};
    for (const auto& [variant, expected] : cases) {
        signer = Signer(variant);
        ASSERT_TRUE(load(pem));
        QString xml = signer.signDocument(context, document("ÑandÚ & Co <\"üáÜç\"> &lt; O'B^r`i´e\t\rn"), "CFE");
        EXPECT_EQ(xmltext::elementContent(xmltext::elementNamed(xml, "RznSoc")), expected);
        // UTF-8 has as many bytes as the string has UTF-16 units exactly when the whole text is
        // ASCII, which is expected of Till alone.
        EXPECT_EQ(xml.toUtf8().size() == xml.size(), variant == Variant::Till);
        EXPECT_TRUE(judges::signatureHolds(xml, pem));
        // replace changes xml itself, so this check has to come last.
        EXPECT_FALSE(judges::signatureHolds(xml.replace("<Nro>1", "<Nro>2"), pem));
    }
}

TEST_F(Signing, KeepsWholeCharactersAndDropsWhatXmlForbidsSoThatTheSignatureHolds) {
    const QString smile = QString::fromUcs4(U"\U0001F600");
    QTemporaryDir elsewhere;
    const QString hostilePem = elsewhere.filePath("Hostil.pem");
    // The certificate's own name carries an emoji and non-characters too, so the checks on the
    // signed text cover what may reach it from either source.
    const tools::SelfSigned hostile{"Peña " + smile + QChar(0xFFFE) + " & <Hijos>" + QChar(0xFFFF), "219990010019",
                                    "Secreta1"};
    hostile.write(elsewhere.filePath("Hostil"));
    // The emoji straddles the schema's 150 characters of a name, and a lone surrogate and two non-characters go.
    const QString name = QString(149, 'A') + smile + QChar(0xFFFE) + QChar(0xD800) + QString(60, 'B') + QChar(0xFFFF);
    for (const Variant variant : {Variant::Till, Variant::BackOffice}) {
        signer = Signer(variant);
        ASSERT_TRUE(load(hostilePem));
        const QString xml = signer.signDocument(context, document(name), "CFE");
        const QString stated = xmltext::elementContent(xmltext::elementNamed(xml, "RznSoc"));
        // The text was cut to 149 letters and the emoji when the document was built. Till then
        // drops the emoji, and no B moves up into its place.
        EXPECT_EQ(stated, QString(149, 'A') + (variant == Variant::Till ? QString() : smile));
        EXPECT_FALSE(xml.contains(QChar(0xFFFE)) || xml.contains(QChar(0xFFFF)) || xml.contains("&#65534;"));
        EXPECT_FALSE(judges::canonical(xml).isEmpty()) << "xmllint cannot read it";
        EXPECT_TRUE(judges::signatureHolds(xml, hostilePem));
    }
}

TEST_F(Signing, SignsEachElementOfAnEnvelopeAndFindsItsDigest) {
    ASSERT_TRUE(load(pem));
    // Takes the CFE element out of the document, without the XML declaration, which could not
    // stand inside an envelope.
    const auto element = [](int number) { return xmltext::elementNamed(document("X", number), "CFE"); };
    const auto digest = [&](int number) {
        return firstSignedDigest(signer.signDocument(context, element(number), "CFE", Signer::Scope::WholeText));
    };
    const QString envelope = signer.signDocument(context, "<Sobre>" + element(1) + element(12) + "</Sobre>", "CFE");
    EXPECT_TRUE(envelope.startsWith("<Sobre><CFE xmlns=") && envelope.endsWith("</Signature></CFE></Sobre>"));
    EXPECT_NE(digest(1), digest(12));
    // The digest of an element is the same whether it is signed alone or inside the envelope.
    EXPECT_EQ(firstSignedDigest(envelope), digest(1));
    // The blank after the series is ignored, and the search must go past number 1 to reach 12.
    // Number 2 must not match the end of 12.
    EXPECT_EQ(cfeDigestInEnvelope(envelope, 101, "A ", 12), digest(12));
    EXPECT_EQ(cfeDigestInEnvelope(envelope, 101, "A", 2), "");
}

TEST_F(Signing, SaysWhyACertificateCannotBeUsed) {
    const auto refusal = [&](const QString& path, const QString& password = "Secreta1") {
        // Clearing first leaves only the messages of this attempt, so the joined text shows that
        // exactly one was given.
        person.shown.clear();
        EXPECT_FALSE(load(path, password));
        EXPECT_EQ(signer.signDocument(context, document("X"), "CFE"), "");
        return person.shown.join('|');
    };
    EXPECT_EQ(refusal(pem, "otra"), "No es válida la contraseña");

    const QString other = folder.filePath("otro");
    os::writeWholeFile(other + ".pem", os::readWholeFile(pem).left(300));
    EXPECT_EQ(refusal(other + ".pem"), "No pudo leerse el Archivo de Certificado '" + other + ".pem'");
    os::copyFile(pem, other + ".pem");
    EXPECT_EQ(refusal(other + ".pem"), "No se encuentra Archivo de Clave Privada '" + other + ".pfx'");

    os::copyFile(base + ".pfx", other + ".pfx");
    openssl({"genpkey", "-quiet", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:1024", "-out", other + ".key"});
    // Signing the certificate with the new key also puts that key's public half in it, while the
    // copied .pfx still holds the old key. Keeping the dates leaves the mismatch as the reason for
    // refusal.
    openssl({"x509", "-in", pem, "-key", other + ".key", "-preserve_dates", "-out", other + ".pem"});
    EXPECT_THAT(refusal(other + ".pem"), HasText("no corresponde al Certificado"));

    clock.set(issued.notBefore.addSecs(-1));
    EXPECT_EQ(refusal(pem), "Este Certificado recién será válido a partir de 2000-01-01T00:00:00Z");
}

TEST_F(Signing, StopsAtTheInstantOfExpiryWhateverTheLocalClockReads) {
    // 20:59:59 at three hours behind UTC is 23:59:59 UTC, one second before the expiry; advancing
    // two seconds passes it.
    clock.set(utc("2049-12-31T20:59:59-03:00"));
    ASSERT_TRUE(load(pem));
    EXPECT_NE(signer.signDocument(context, document("X"), "CFE"), "");
    clock.advance(2s);
    EXPECT_EQ(signer.signDocument(context, document("X"), "CFE"), "");
    EXPECT_EQ(signer.signDocument(context, document("X"), "CFE"), "");
    EXPECT_FALSE(load(pem));
    const QString expired = "Este Certificado caducó en 2050-01-01T00:00:00Z";
    // Three refusals leave two messages, so the notice is not repeated at each attempt.
    EXPECT_THAT(person.shown, ElementsAre(expired, expired));
}

TEST_F(Signing, ReadsTheFilesOnceForEachWholeBaseName) {
    ASSERT_TRUE(load(pem.toUpper()));
    EXPECT_EQ(signer.credentials().value().certificate.rut(), "RUC219990010019");
    QFile::remove(pem);
    // With the .pem file gone, loading still succeeds from what was read before, and the path
    // without its extension leads to the same certificate. A mere beginning of the base name, as
    // below, does not.
    EXPECT_TRUE(load(pem) && load(base));
    EXPECT_FALSE(load(folder.filePath("Empre.pem")));
}

TEST_F(Signing, OpensAnOlderKeyFileWhosePasswordIsItsBaseName) {
    const QString key = base + ".key";
    openssl({"pkcs12", "-in", base + ".pfx", "-passin", "pass:Secreta1", "-nodes", "-out", key});
    // The password is the whole path without its extension, in lower case, and the load below
    // passes an empty one.
    openssl({"pkcs12", "-export", "-legacy", "-in", key, "-passout", "pass:" + base.toLower(), "-out", base + ".pfx"});
    EXPECT_TRUE(load(pem, ""));
}

TEST_F(Signing, ReadsTheSameKeyFromEveryKindOfFile) {
    const QString plain = base + ".key";
    openssl({"pkcs12", "-in", base + ".pfx", "-passin", "pass:Secreta1", "-nodes", "-nocerts", "-out", plain});
    openssl({"pkey", "-in", plain, "-aes128", "-passout", "pass:abcd", "-out", base + ".sealed"});
    openssl({"pkey", "-in", plain, "-pubout", "-outform", "DER", "-out", base + ".public"});
    // The public key of the certificate is the measure for all the files. A private key gives the
    // same XML, so toXml shows no private part.
    const QString expected = certificateKeyXml(context, pem);
    EXPECT_THAT(expected, HasText("<Exponent>AQAB</Exponent>"));
    EXPECT_EQ(rsaReadPrivateKeyInfo(plain).value().toXml(), expected);
    EXPECT_EQ(rsaReadPrivateKey(base + ".sealed", "abcd").value().toXml(), expected);
    EXPECT_FALSE(rsaReadPrivateKey(base + ".sealed", "wrong"));

    const RsaKey publicKey = rsaReadPublicKey(base + ".public").value();
    EXPECT_EQ(publicKey.toXml(), expected);
    // A public key can be read and compared but cannot sign, so the result is empty.
    EXPECT_EQ(signElements({readCertificate(pem).value(), publicKey}, Variant::Till, document("X"), "CFE"), "");
}

} // namespace
} // namespace cfe
