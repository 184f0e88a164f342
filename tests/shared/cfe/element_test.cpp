/*
 * Builds elements from the names of schema classes, fills them and checks the XML they write, the
 * texts they cut, the names they refuse and what they read back. The class given to the
 * constructor settles which members exist, their order and which ones are required. The last test
 * walks the catalogue itself, and the check of its spellings needs the folder that DGI_SCHEMAS
 * names.
 */
#include "shared/cfe/element.hpp"
#include "shared/system/files.hpp"
#include "tests/support/fiscal/judges.hpp"
#include "tests/support/printers.hpp"

#include <QTemporaryDir>
#include <set>

namespace cfe {
namespace {

QString oneLine(const Element& element) {
    return element.toString().remove('\n');
}

Element ticket() {
    Element root("dgi_CFEDefType");
    Element& body = root.setVersion("1.0")["eTck"];
    // The name gathers what is hard to write: markup characters, quotes, a letter beyond ASCII, a
    // carriage return and a control character that XML forbids.
    body["Detalle"].add("Item").set("NomItem", "A&B <\"Ñ\">\r\x01").set("Cantidad", 1.5_dec);
    body["Encabezado"]["IdDoc"].set("Nro", 12).set("Serie", "A");
    body["Encabezado"]["Emisor"].add("Telefono", "2900 1234");
    return root;
}

TEST(CfeElement, WritesInSchemaOrderAndOnlyWhatIsFilledOrRequired) {
    Element line("dgi_Item_Det_Fact");
    // Set out of order, and with a blank DscItem that is not written. The required members never
    // set still appear, texts empty and numbers as 0, and 10.50 loses its last zero.
    line.set("MontoItem", 10.50_dec).set("DscItem", "  ").set("NroLinDet", 1);
    line.add("CodItem").set("Cod", "1");
    line.add("CodItem").set("Cod", "2");
    line.add("CodItem").set("Cod", "3");
    // Positions count from zero, so this takes out the code 2 and leaves 1 and 3.
    line.remove("CodItem", 1);
    EXPECT_EQ(oneLine(line), "<Item_Det_Fact><NroLinDet>1</NroLinDet><CodItem><Cod>1</Cod></CodItem>"
                             "<CodItem><Cod>3</Cod></CodItem><NomItem></NomItem><Cantidad>0</Cantidad><UniMed></UniMed>"
                             "<PrecioUnitario>0</PrecioUnitario><MontoItem>10.5</MontoItem></Item_Det_Fact>");

    Element root("dgi_CFEDefType");
    // Reaching down with [] makes the children on the way, but a zero total fills none of them, so
    // only the root is written.
    root.setVersion("1.0")["eTck"]["Encabezado"]["Totales"].set("MntTotal", Decimal());
    EXPECT_EQ(root.toXml(), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                            "<CFE xmlns=\"http://cfe.dgi.gub.uy\" version=\"1.0\"></CFE>");
}

TEST(CfeElement, WritesCanonicalXml) {
    const QString xml = ticket().toXml();
    // Canonical XML has no declaration, so the comparison starts at the root element.
    EXPECT_EQ(xml.mid(xml.indexOf("<CFE")), judges::canonical(xml));
}

TEST(CfeElement, CutsATextToTheSchemasLengthInWholeCharactersWithoutWhatXmlForbids) {
    const QString smile = QString::fromUcs4(U"\U0001F600");
    Element item("dgi_Item_Det_Fact");
    // U+FFFE is dropped before counting: 79 letters and the emoji make 80. The emoji takes two
    // QChars, so a cut by QChars would split it.
    item.set("NomItem", QString(79, 'A') + QChar(0xFFFE) + smile + QString(120, 'B'));
    EXPECT_EQ(item.text("NomItem"), QString(79, 'A') + smile) << "80 characters, the emoji one of them";
    // The control character, the lone surrogate and U+FFFF go first; of the kgsxyz that remains,
    // four characters fit.
    item.set("UniMed", "k\x01g" + QString(QChar(0xDC00)) + "s" + QChar(0xFFFF) + "xyz");
    EXPECT_EQ(item.text("UniMed"), "kgsx");
    Element buyer("dgi_Receptor_Fact");
    buyer.set("RznSocRecep", QString(200, u'Ñ')).set("DirRecep", QString(200, 'D'));
    EXPECT_EQ(buyer.text("RznSocRecep").size(), 150);
    EXPECT_EQ(buyer.text("DirRecep").size(), 70);
}

TEST(CfeElement, RefusesAMisspeltOrMisusedMember) {
    Element id("dgi_IdDoc_Tck");
    // In turn: a wrong capital, a text given to a number, a plain value entered as if it had
    // children, and a class that does not exist.
    EXPECT_THROW(id.set("TipoCfe", 101), std::logic_error);
    EXPECT_THROW(id.set("TipoCFE", "101"), std::logic_error);
    EXPECT_THROW(id["Serie"], std::logic_error);
    EXPECT_THROW(Element("dgi_IdDoc"), std::logic_error);
}

TEST(CfeElement, ReadsBackWhatItWroteAndCopiesDeeply) {
    Element read("dgi_CFEDefType");
    ASSERT_TRUE(read.FromNode(ticket().toXml().toUtf8()));
    Element copy = read;
    // Emptying a child of the copy would show in the original if the two shared their children.
    copy["eTck"]["Detalle"].clear();
    EXPECT_EQ(read.toXml(), ticket().toXml());
    EXPECT_FALSE(copy.toXml().contains("Detalle"));
}

TEST(CfeElement, ReadingIgnoresPrefixesAndStrangers) {
    // The prefixed Serie counts as the first one. The empty Serie at the end does not wipe out B,
    // and NroX is not taken for Nro.
    const QByteArray xml = R"(<x xmlns:d="d"><d:Serie>A</d:Serie><Serie>B</Serie><Serie/><NroX>5</NroX></x>)";
    Element last("dgi_IdDoc_Tck");
    Element first("dgi_IdDoc_Tck");
    ASSERT_TRUE(last.FromNode(xml) && first.FromNode(xml, Repeats::FirstWins));
    EXPECT_EQ(last.text("Serie"), "B");
    EXPECT_EQ(first.text("Serie"), "A");
    EXPECT_EQ(last.number("Nro"), 0);
}

TEST(CfeElement, ReadsNeitherABrokenFileNorOneThatAnEntityNames) {
    const QTemporaryDir folder;
    const QString file = folder.filePath("cfe.xml");
    Element id("dgi_IdDoc_Tck");
    // The file does not exist yet; the next attempt finds one whose root is never closed.
    EXPECT_FALSE(id.FromXml(file));
    os::WriteFileFromString(file, "<x><Serie>A</Serie>");
    EXPECT_FALSE(id.FromXml(file));

    // The entity points at a file that does exist, so an empty element means that it was not
    // expanded, not that there was nothing to read.
    os::WriteFileFromString(folder.filePath("secret"), "SECRET");
    os::WriteFileFromString(file, "<!DOCTYPE x [<!ENTITY e SYSTEM '" + folder.filePath("secret").toUtf8() +
                                      "'>]><x><Serie>&e;</Serie></x>");
    EXPECT_TRUE(id.FromXml(file));
    EXPECT_TRUE(id.isEmpty());
}

TEST(CfeCatalogue, EveryChildHasAClassAndTheAuthoritysSpelling) {
    std::set<QString> elements;
    for (const SchemaClass& type : catalogue::documentClasses()) {
        for (const Member& member : type.members) {
            elements.insert(member.element.data());
            if (!member.className.empty()) {
                // This runs before the skip below, so the class names are checked even without the
                // published schemas.
                EXPECT_NO_THROW(schemaClass(member.className));
            }
        }
    }
    if (judges::cfeSchema().isEmpty())
        GTEST_SKIP() << "DGI_SCHEMAS is not set: the spellings were not checked";
    const QString published = os::ReadStringfromFile(qEnvironmentVariable("DGI_SCHEMAS") + "/v1.39.1/CFEType.xsd");
    // What the published schema declares is struck out. The rest must equal the four names
    // exactly, so a misspelling fails, and so does one of the four once that schema declares it.
    std::erase_if(elements, [&](const QString& name) { return published.contains("name=\"" + name + '"'); });
    const std::set<QString> later = {"FchValor", "IndCompraMEReventa", "NCM", "NroInterno"};
    EXPECT_EQ(elements, later);
}

} // namespace
} // namespace cfe
