/*
 * Builds trees of Element by class and member name, writes them as XML, reads them back and
 * compares the texts. Behind them stands a catalogue that gives for each class its members, with
 * their element, container and class names. Two tests look at that catalogue itself: that the
 * classes it refers to exist, and that its spellings occur in the schema files found through
 * DGI_SCHEMAS. The second of these is skipped when no schema is available.
 */
#include "ground/cfe/element.hpp"
#include "ground/system/files.hpp"
#include "tests/support/fiscal/judges.hpp"
#include "tests/support/printers.hpp"

#include <QTemporaryDir>
#include <algorithm>
#include <set>

namespace cfe {
namespace {

// Drops the line breaks that the writer puts between elements, so that an expected text can be one
// literal.
QString oneLine(const Element& element) {
    return element.toString().remove('\n');
}

// Detalle is filled before Encabezado, and the item's name carries markup signs, an accented
// letter, a carriage return and a control character, so the tests that use this tree meet
// ordering, escaping and cleaning together.
Element ticket() {
    Element root("dgi_CFEDefType");
    Element& body = root.setVersion("1.0")["eTck"];
    body["Detalle"].add("Item").set("NomItem", "A&B <\"Ñ\">\r\x01").set("Cantidad", 1.5_dec);
    body["Encabezado"]["IdDoc"].set("Nro", 12).set("Serie", "A");
    body["Encabezado"]["Emisor"].add("Telefono", "2900 1234");
    return root;
}

TEST(CfeElement, WritesInSchemaOrderAndOnlyWhatIsFilledOrRequired) {
    Element line("dgi_Item_Det_Fact");
    // MontoItem is set first and written last. A DscItem of blanks counts as unfilled and does not
    // appear in the text below.
    line.set("MontoItem", 10.50_dec).set("DscItem", "  ").set("NroLinDet", 1);
    line.add("CodItem").set("Cod", "1");
    line.add("CodItem").set("Cod", "2");
    line.add("CodItem").set("Cod", "3");
    // Positions count from zero, so this takes out the second CodItem and leaves 1 and 3.
    line.remove("CodItem", 1);
    EXPECT_EQ(oneLine(line), "<Item_Det_Fact><NroLinDet>1</NroLinDet><CodItem><Cod>1</Cod></CodItem>"
                             "<CodItem><Cod>3</Cod></CodItem><NomItem></NomItem><Cantidad>0</Cantidad><UniMed></UniMed>"
                             "<PrecioUnitario>0</PrecioUnitario><MontoItem>10.5</MontoItem></Item_Det_Fact>");

    Element root("dgi_CFEDefType");
    // A zero total leaves the whole branch unwritten, though the indexing went through eTck,
    // Encabezado and Totales. The root still appears, with its namespace and version.
    root.setVersion("1.0")["eTck"]["Encabezado"]["Totales"].set("MntTotal", Decimal());
    EXPECT_EQ(root.toXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<CFE xmlns=\"http://cfe.dgi.gub.uy\" version=\"1.0\"></CFE>");
}

TEST(CfeElement, WritesCanonicalXml) {
    const QString xml = ticket().toXml();
    // Canonical XML has no declaration, so the comparison starts at the root element. From there
    // on the written text must already be its own canonical form.
    EXPECT_EQ(xml.mid(xml.indexOf("<CFE")), judges::canonical(xml));
}

TEST(CfeElement, CutsATextToTheSchemasLengthInWholeCharactersWithoutWhatXmlForbids) {
    const QString smile = QString::fromUcs4(U"\U0001F600");
    Element item("dgi_Item_Det_Fact");
    // The non-character is dropped before the count: 79 letters and the emoji make 80, and no B
    // remains. Counted first, it would have pushed the emoji out. The result has 81 UTF-16 units,
    // as the emoji takes two.
    item.set("NomItem", QString(79, 'A') + QChar(0xFFFE) + smile + QString(120, 'B'));
    EXPECT_EQ(item.text("NomItem"), QString(79, 'A') + smile) << "80 characters, the emoji one of them";
    // Dropping the control character, the lone surrogate and the non-character leaves kgsxyz,
    // which is then cut to four.
    item.set("UniMed", "k\x01g" + QString(QChar(0xDC00)) + "s" + QChar(0xFFFF) + "xyz");
    EXPECT_EQ(item.text("UniMed"), "kgsx");
    Element buyer("dgi_Receptor_Fact");
    // The limit counts characters and not UTF-8 bytes: Ñ takes two bytes, yet 150 of them remain.
    buyer.set("RznSocRecep", QString(200, u'Ñ')).set("DirRecep", QString(200, 'D'));
    EXPECT_EQ(buyer.text("RznSocRecep").size(), 150);
    EXPECT_EQ(buyer.text("DirRecep").size(), 70);
}

TEST(CfeElement, RefusesAMisspeltOrMisusedMember) {
    Element id("dgi_IdDoc_Tck");
    // In turn: a name in the wrong case, a text for a numeric member, a plain value used as a
    // child, and a class that the catalogue lacks.
    EXPECT_THROW(id.set("TipoCfe", 101), std::logic_error);
    EXPECT_THROW(id.set("TipoCFE", "101"), std::logic_error);
    EXPECT_THROW(id["Serie"], std::logic_error);
    EXPECT_THROW(Element("dgi_IdDoc"), std::logic_error);
}

TEST(CfeElement, ReadsBackWhatItWroteAndCopiesDeeply) {
    Element read("dgi_CFEDefType");
    ASSERT_TRUE(read.readElementText(ticket().toXml().toUtf8()));
    Element copy = read;
    // Clearing a branch of the copy must leave the tree it came from whole; a shallow copy would
    // empty both.
    copy["eTck"]["Detalle"].clear();
    EXPECT_EQ(read.toXml(), ticket().toXml());
    EXPECT_FALSE(copy.toXml().contains("Detalle"));
}

TEST(CfeElement, ReadingIgnoresPrefixesAndStrangers) {
    // Serie comes three times: prefixed with A, plain with B, and empty. The later value wins by
    // default, but the empty repeat does not wipe out B; FirstWins keeps A. NroX is not taken for
    // Nro, which reads as zero when unfilled.
    const QByteArray xml = R"(<x xmlns:d="d"><d:Serie>A</d:Serie><Serie>B</Serie><Serie/><NroX>5</NroX></x>)";
    Element last("dgi_IdDoc_Tck");
    Element first("dgi_IdDoc_Tck");
    ASSERT_TRUE(last.readElementText(xml) && first.readElementText(xml, Repeats::FirstWins));
    EXPECT_EQ(last.text("Serie"), "B");
    EXPECT_EQ(first.text("Serie"), "A");
    EXPECT_EQ(last.number("Nro"), 0);
}

TEST(CfeElement, ReadsNeitherABrokenFileNorOneThatAnEntityNames) {
    const QTemporaryDir folder;
    const QString file = folder.filePath("cfe.xml");
    Element id("dgi_IdDoc_Tck");
    // The file does not exist yet; the next attempt finds one whose root is not closed.
    EXPECT_FALSE(id.readDocumentFile(file));
    os::writeWholeFile(file, "<x><Serie>A</Serie>");
    EXPECT_FALSE(id.readDocumentFile(file));

    os::writeWholeFile(folder.filePath("secret"), "SECRET");
    os::writeWholeFile(file, "<!DOCTYPE x [<!ENTITY e SYSTEM '" + folder.filePath("secret").toUtf8() +
                                 "'>]><x><Serie>&e;</Serie></x>");
    // The document parses, but the reference to the outside file contributes no text, so Serie
    // stays empty and with it the tree.
    EXPECT_TRUE(id.readDocumentFile(file));
    EXPECT_TRUE(id.isEmpty());
}

TEST(CfeElement, WritesASignatureTypeWithItsAttributesAsElementsAndReadsItBack) {
    Element signature("dgi_SignatureType");
    Element& info = signature["SignedInfo"];
    info["CanonicalizationMethod"].set("Algorithm", "c14n");
    Element& reference = info.add("Reference").set("URI", "#CFE");
    reference.add("Transform").set("Algorithm", "enveloped");
    // add returns the new item and set the element it was called on, so XPath lands in this second
    // Transform. The Transforms container around both is written without being named here.
    reference.add("Transform").set("Algorithm", "c14n").add("XPath", "/CFE");
    reference.set("DigestValue", "ZGlnZXN0")["DigestMethod"].set("Algorithm", "sha1");
    Element& certificate = signature["KeyInfo"].add("X509Data");
    // The serial number exceeds 32 bits and must come out with all its digits, without an
    // exponent.
    certificate.add("X509IssuerSerial").set("X509IssuerName", "CN=DGI").set("X509SerialNumber", 1234567890123_dec);
    certificate.add("X509Certificate", "QUJD");

    const QString xml = signature.toXml();
    EXPECT_TRUE(xml.contains("<SignatureType xmlns=\"http://www.w3.org/2000/09/xmldsig#\">\n<SignedInfo>"));
    EXPECT_TRUE(xml.contains("<Reference>\n<URI>#CFE</URI>\n<Transforms>\n<Transform>\n<Algorithm>enveloped"));
    EXPECT_TRUE(xml.contains("<X509SerialNumber>1234567890123</X509SerialNumber>"));
    Element read("dgi_SignatureType");
    ASSERT_TRUE(read.readElementText(xml.toUtf8()));
    EXPECT_EQ(read.toXml(), xml);

    // Without the underscore this is another class, one with an xObject member, though it writes
    // the same element name.
    Element second("dgiSignatureType");
    second.add("xObject").set("MimeType", "text/xml");
    EXPECT_EQ(oneLine(second), "<SignatureType><xObject><MimeType>text/xml</MimeType></xObject></SignatureType>");
    Element sealed("dgi_EncryptedDataType");
    sealed["KeyInfo"].add("KeyName", "CERT_DGI_EFACTURA");
    sealed["CipherData"].set("CipherValue", "Q0lQSEVS");
    EXPECT_TRUE(sealed.toXml().startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<EncryptedDataType "
                                          "xmlns=\"http://www.w3.org/2001/04/xmlenc#\">"));
}

TEST(CfeElement, ANamelessClassTakesItsOwnersNameAndAnEmptyVersionIsStillWritten) {
    Element report("ReporteDefType");
    // The class of Rsmn_Fac has no element name of its own and borrows that of the member which
    // holds it, so it can be written inside the report but not by itself.
    report["Rsmn_Fac"].set("TipoComp", 111)["RsmnData"].add("Mnts_FyT_Item").set("Fecha", "2026-03-16");
    report["Caratula"].set("RUCEmisor", "219990010019");
    const QString xml = QString(report.toXml()).remove('\n');
    EXPECT_TRUE(xml.contains("<Caratula version=\"\"><RUCEmisor>"));
    EXPECT_TRUE(xml.contains("<Rsmn_Fac><TipoComp>111</TipoComp><RsmnData><Montos><Mnts_FyT_Item><Fecha>"))
        << "written under its member's element, though its class and its item's have none";
    EXPECT_THROW(report["Rsmn_Fac"].toString(), std::logic_error) << "a nameless element alone has no name";

    Element complement("dgi_Compl_FiscalType");
    // Indexing reaches the encrypted form without filling anything in it.
    complement["EncryptedData"]["CipherData"];
    complement["Compl_Fiscal_Data"].set("DocMdte", "12345672");
    EXPECT_FALSE(complement.toString().contains("EncryptedData")) << "the empty encrypted form is never written";
}

TEST(CfeCatalogue, EveryChildAndItemHasAClass) {
    // The counts are fixed, so a class lost from a group or added to it shows up here.
    EXPECT_EQ(catalogue::documentClasses().size(), 76U);
    EXPECT_EQ(catalogue::messageClasses().size() + catalogue::reportClasses().size(), 68U + 3U)
        << "and the three of the export remittances' summary, whose amounts the schema names apart";
    EXPECT_EQ(catalogue::signatureClasses().size(), 53U);
    // The result of the search is read without a test for the end, so the type must have a member
    // of that name.
    const auto itemClassOf = [](std::string_view type, std::string_view list) {
        return std::ranges::find(schemaClass(type).members, list, &Member::element)->className;
    };
    EXPECT_EQ(itemClassOf("dgiItem_Det_Boleta", "CodItem"), "dgiItem_Det_BoletaCodItem")
        << "a type that the second set repeats holds the second set's items";
    EXPECT_EQ(itemClassOf("dgiSignedInfoType", "Reference"), "dgiReferenceType");
    for (const SchemaClass& type : catalogue::allClasses()) {
        for (const Member& member : type.members) {
            // A member without a class name refers to no other class; a name that the catalogue
            // lacks would make schemaClass throw.
            if (!member.className.empty()) {
                EXPECT_NO_THROW(schemaClass(member.className)) << type.name << " " << member.element;
            }
        }
    }
}

/// Each group of classes spells its elements as the authority's schemas do, but for the names that they lack.
TEST(CfeCatalogue, SpellsAsTheAuthoritysSchemas) {
    if (judges::cfeSchema().isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS is not set: the spellings were not checked";
    struct Group {
        std::vector<SchemaClass> classes;
        QStringList schemas;
        // The spellings expected to be missing from the schemas of this group.
        std::set<QString> unpublished;
    };
    const std::vector<Group> groups = {
        {catalogue::documentClasses(),
         {"v1.39.1/CFEType.xsd", "v1.31/xenc-schema.xsd"},
         {"FchValor", "IndCompraMEReventa", "NCM", "NroInterno"}},
        {catalogue::messageClasses(),
         {"v1.31/EnvioCFE.xsd", "v1.31/EnvioCFE_entreEmpresas.xsd", "v1.31/CFE_Empresas_Type.xsd", "v1.31/ACKSobre.xsd",
          "v1.31/ACKCFE_DGI.xsd", "v1.31/DGITypes.xsd", "v1.31/CFEType.xsd"},
         {"Observaciones", "Vencimientos", "Notas", "TipoDeCambio", "xmlData", "LinkItem", "Caption", "URL", "Property",
          "Id", "Value", "Message", "Description", "Att1", "Att2"}},
        {catalogue::reportClasses(),
         {"v1.31/ReporteDiarioCFE.xsd", "v1.39.1/CFEType.xsd"},
         {"Mnts_Bol_Item", "Rsmn_Bol", "Rsmn_Bol_Nota_Credito", "Rsmn_Bol_Nota_Debito", "Rsmn_Bol_Cont",
          "Rsmn_Bol_Cont_Nota_Credito", "Rsmn_Bol_Cont_Nota_Debito"}},
        {catalogue::signatureClasses(),
         {"v1.31/xmldsig-core-schema.xsd", "v1.31/xenc-schema.xsd"},
         {"anytype", "xObject"}},
    };
    for (const Group& group : groups) {
        QString published;
        for (const QString& schema : group.schemas)
            published += os::readWholeFile(qEnvironmentVariable("DGI_SCHEMAS") + '/' + schema);
        std::set<QString> unknown;
        for (const SchemaClass& type : group.classes) {
            for (const Member& member : type.members) {
                for (const std::string_view name : {member.element, member.container}) {
                    const QString spelt = QString::fromLatin1(name);
                    // Matching the whole attribute with its quotes keeps Nro from being found
                    // inside NroCFE. Single and double quotes are both tried.
                    if (!name.empty() && !published.contains("name=\"" + spelt + '"') &&
                        !published.contains("name='" + spelt + '\''))
                        unknown.insert(spelt);
                }
            }
        }
        // Equality works both ways: a misspelt member adds a name to the set, and a listed name
        // that does turn up in the schemas is missing from it.
        EXPECT_EQ(unknown, group.unpublished) << group.schemas.join(' ').toStdString();
    }
}

} // namespace
} // namespace cfe
