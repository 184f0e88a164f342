#include "pos/templates/template_printer.hpp"

#include "ground/core/code_page.hpp"
#include "pos/devices/attached_devices.hpp"
#include "pos/templates/template_format.hpp"
#include "schema/company.hpp"
#include "schema/numbering.hpp"
#include "schema/preferences.hpp"
#include "schema/promotions.hpp"
#include "schema/sales.hpp"
#include "tests/support/pseudo_terminal.hpp"
#include "tests/support/shop/till_test.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace pos {
namespace {

using testing::ElementsAre;

/// A till whose ticket printer is a pseudo-terminal, with a folder of templates and a field table.
class TemplatePrinting : public TillTest {
protected:
    TemplatePrinting() {
        shop.salesPreferences().set(PREFVE.PrefProdDi, 999).set(PREFVE.PrefCantMa, 0);
        shop.put(VDTIPO, {{VDTIPO.VDTiTip, "TICK"}, {VDTIPO.VDTiDes, "E-TICKET"}});
        field(10, "alltrim(str(kventa1.kvencantid, 6, 0))", 3);
        field(11, "\"Peña\"", 6);
        field(12, "str(_kventotal, 10, 2)", 10);
        field(13, "str(_kvenmerca, 10, 2)", 10);
        field(14, "str(_kveniva, 10, 2)", 10);
        field(16, "str(kventa1.kvenprecio, 8, 2)", 8, "T");
        copies({"ORIGINAL", "COPIA"});
    }

    /// The ticket printer, on a pseudo-terminal named by COM2, for as long as this lives.
    struct SerialPrinter {
        explicit SerialPrinter(TemplatePrinting& test) {
            test.settings.setLocals("impresora", "COM2");
            test.settings.setLocals("COM2", terminal.port());
            test.till.devices = std::make_unique<AttachedDevices>(test.till, [](const QString&) {});
        }

        /// What has come by the time as many bytes as expected have, or the wait has ended.
        QByteArray receives(qsizetype expected) {
            QByteArray received;
            EXPECT_TRUE(QTest::qWaitFor([&] { return (received += terminal.received()).size() >= expected; }));
            return received;
        }

        int argumentCount = 0;
        QCoreApplication application{argumentCount, nullptr};
        PseudoTerminal terminal;
    };

    void field(int code, const QString& expression, int width, const QString& mayHide = " ") {
        shop.put(KAVDEF, {{KAVDEF.codigo, code},
                          {KAVDEF.referencia, "CAMPO " + QString::number(code)},
                          {KAVDEF.code_block, expression},
                          {KAVDEF.largo, width},
                          {KAVDEF.may_hide, mayHide}});
    }

    void copies(const QStringList& names) {
        db.from(VIAS).remove();
        for (int copy = 0; copy < names.size(); ++copy)
            shop.put(VIAS, {{VIAS.viacod, copy + 1}, {VIAS.viadesc, names[copy]}});
    }

    void document(const QString& type, int number) {
        shop.put(KVENTA, {{KVENTA.kventip, type}, {KVENTA.kvennro, number}, {KVENTA.kvenmoneda, 1}});
    }

    void line(const QString& type, int number, int line, qint64 product, Decimal quantity, Decimal price, Decimal rate,
              LineKind kind = LineKind::Sale, Decimal discount = 0) {
        shop.put(KVENTA1, {{KVENTA1.kventip, type},
                           {KVENTA1.kvennro, number},
                           {KVENTA1.kvennrolin, line},
                           {KVENTA1.Cod_prod, product},
                           {KVENTA1.kvencantid, quantity},
                           {KVENTA1.kvenprecio, price},
                           {KVENTA1.kPor_iva, rate},
                           {KVENTA1.kvenflag, kind},
                           {KVENTA1.kvendtolin, discount}});
    }

    /// A template file written as the editor writes them: Windows-1252, lines ended by CR LF.
    QString templateFile(const QString& name, const QStringList& lines) {
        QFile file(folder.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text::toCodePage1252(lines.join("\r\n")));
        return file.fileName();
    }

    int print(const QString& type, int number, const QString& file, const QString& output = "COM2") {
        till.cached = *loadCachedTables(till);
        return printFromTemplate(till, type, number, file, output);
    }

    QTemporaryDir folder;
    const QString startedIn = QDir::currentPath();
    const std::unique_ptr<void, std::function<void(void*)>> returnsHome{this,
                                                                        [this](void*) { QDir::setCurrent(startedIn); }};
};

TEST_F(TemplatePrinting, ATicketPrintsByteForByteOnTheSerialPrinter) {
    SerialPrinter ticketPrinter(*this);
    document("TICKAA", 1);
    line("TICKAA", 1, 1, 100, 2, 100, 22);
    line("TICKAA", 1, 2, 101, 1, 50, 8); // a rate that lies in no bracket still counts in the totals
    line("TICKAA", 1, 3, 102, 1, 30, 22, LineKind::Voided);
    line("TICKAA", 1, 4, 999, 1, Decimal::scaled(40, 2), 0, LineKind::Rounding);
    const QString ticket =
        templateFile("ticket.fmt", {"// Ticket de prueba", "[Cabezal]", "prncmd=\\27 \\64", "1=Señor [11]",
                                    "2=####################", "[Lineas]", "1=[10] x[16]", "[Pie]", "1=Neto [13]",
                                    "2=IVA  [14]", "3=Total[12]", "[End]", "1=no se imprime"});

    EXPECT_EQ(print("TICKAA", 1, ticket), 2);

    const auto page = [](const QByteArray& copy) {
        return "\x1b\x40Se\xa4or Pe\xf1"
               "a\r\n" +
               copy +
               "\r\n2 x  100,00\r\n1 x   50,00\r\n\r\n"
               "Neto     250,00\r\nIVA       48,00\r\nTotal    298,40\r\n\f";
    };
    const QByteArray expected = page("ORIGINAL            ") + page("COPIA               ");
    EXPECT_EQ(ticketPrinter.receives(expected.size()), expected);
}

TEST_F(TemplatePrinting, DataReachesThePrinterWithoutControlBytesOrSecrets) {
    SerialPrinter ticketPrinter(*this);
    settings.setLocals("dbpassword", "Clave1");
    settings.setLocals("ventas_mailpassword", "Clave2");
    settings.setLocals("cfe_clave3des", "0123456789ABCDEF");
    settings.setLocals("mailserver", "smtps://caja:Secreta1@smtp.ceibo.com.uy");
    settings.setLocals("Ventas_MailServer", "smtps://ventas:Secreta2@smtp.ceibo.com.uy");
    settings.setLocals("sucursal", "CENTRO");
    copies({"ORIGINAL"});
    field(30, "kventa.kvenrznsoc", 12);
    field(31,
          "getlocals(\"dbpassword\") + getlocals(\" Ventas_MailPassword\") + getlocals(\"cfe_clave3des\") + "
          "getlocals(\"mailserver\") + getlocals(\"Ventas_MailServer\")",
          3);
    field(32, "getlocals(\"sucursal\")", 6);
    field(33, "empres.emprcertpw + empres.EmprCertPw", 20);
    shop.company().set({{EMPRES.EmprCertPw, "GUARDADA"}});
    document("TICKAA", 3);
    const QString drawerKickAndCut =
        QString("ANA") + QChar(0x1b) + 'p' + QChar(0x19) + u'ú' + QChar(0x1d) + 'V' + QChar(1);
    db.from(KVENTA).where(KVENTA.kventip == "TICKAA").update({{KVENTA.kvenRznSoc, drawerKickAndCut}});
    const QString ticket = templateFile("ticket.fmt", {"[Cabezal]", "prncmd=\\27 \\112 \\99999999999 \\256",
                                                       "1=[30]|[31]|[32]|[33]", "[Pie]", "[End]"});

    EXPECT_EQ(print("TICKAA", 3, ticket), 1);

    const QByteArray expected = "\x1b\x70"
                                "ANA p \xfa V |"
                                "|CENTRO|\r\n\r\n\f";
    EXPECT_EQ(ticketPrinter.receives(expected.size()), expected)
        << "only the template's own command sends control bytes; no secret prints";
}

TEST_F(TemplatePrinting, FieldReferencesAndBlanksDecodeAsTheyAreWritten) {
    const templates::Decoder decoder{[](int code) -> std::optional<templates::Field> {
                                         if (code == 5)
                                             return templates::Field{"", 3, false};
                                         if (code == 12)
                                             return templates::Field{"", 4, true};
                                         if (code == 123)
                                             return templates::Field{"", 1, false};
                                         return std::nullopt;
                                     },
                                     [](const templates::Field& field) { return QString("<%1>").arg(field.width); }};
    const std::vector<std::pair<QString, QByteArray>> cases{
        {"[5]|[005]|[5   ]", "<3>|<3>|<3>"},
        {"[1234]", "<1>"},
        {"(12)(abc)x", "    "
                       "     x"},
        {"a)b]c(", "a b c "},
        {"", "    "},
        {"ñ[12]", "\xa4<4>"},
    };
    for (const auto& [value, printed] : cases)
        EXPECT_EQ(decoder.encodeValue(value, false), printed) << value.toStdString();
    EXPECT_EQ(decoder.encodeValue(u"   (5)", true), "");

    templates::Decoder hiding = decoder;
    hiding.hiding = true;
    EXPECT_EQ(hiding.encodeValue(u"[12][5]", false), "    <3>");
    EXPECT_EQ(templates::printerCommandBytes(u" \\27 \\64 "), "\x1b\x40");
    EXPECT_EQ(templates::printerCommandBytes(u"\\27x E\\32"), QByteArray("\x1b"
                                                                         "E "));
    EXPECT_EQ(templates::printerCommandBytes(u"\\255 \\256 \\99999999999999999999 A"), QByteArray("\xff"
                                                                                                  "A"));
}

TEST_F(TemplatePrinting, TheLineBlockKeepsItsLinesAndOptionsApart) {
    document("TICKAA", 2);
    line("TICKAA", 2, 1, 100, 1, 100, 22, LineKind::Sale, 10);
    line("TICKAA", 2, 2, 101, 1, 100, 22, LineKind::Gift, 5);
    line("TICKAA", 2, 3, 102, 1, 100, 22, LineKind::Omitted);
    field(20, "str(_dtopct, 6, 2)", 6);
    field(21, "alltrim(str(xlin, 3, 0))", 3);
    settings.setLocals("impresora", "LPT1");
    shop.salesPreferences().set(PREFVE.PrefCantMa, 4);
    const QStringList lines{"[Cabezal]", "[Unavia]", "1=",    "[Lineas]", "[largofijo]",
                            "1=[10] u",  "2=ab",     "[Pie]", "1=[20]",   "2=#[21]"};

    EXPECT_EQ(print("TICKAA", 2, templateFile("a.fmt", lines)), 0);
    ASSERT_THAT(devices.rawJobs, testing::SizeIs(1));
    // One line of the block is long enough to print, and the fixed length adds three; one discount is the percentage.
    EXPECT_EQ(devices.rawJobs[0], "    \r\n1 u\r\n\r\n\r\n\r\n\r\n 10,00\r\n#4\r\n\f");
    EXPECT_TRUE(devices.serialOutput.isEmpty()) << "the setting sends the ticket printer's output to the printer";

    devices.rawJobs.clear();
    QStringList withGifts = lines;
    withGifts[1] = "[Promo]";
    EXPECT_EQ(print("TICKAA", 2, templateFile("b.fmt", withGifts)), 2);
    // The gift prints too, and two discounts make 18,30 of 244,00 with VAT.
    const QString page = "    \r\n1 u\r\n1 u\r\n\r\n\r\n\r\n  7,50\r\n#4\r\n\f";
    EXPECT_THAT(devices.rawJobs, ElementsAre(page + page));
    EXPECT_THAT(person.strip, testing::Contains("No se Encontró Descripción de Vía"));
}

TEST_F(TemplatePrinting, CopiesAreNamedOrDuplicatedOrPrintedSideBySide) {
    document("TICKAA", 3);
    const QString plain = templateFile("plain.fmt", {"[Cabezal]", "1=####################", "[End]"});
    copies({"ORIGINAL"});
    settings.setLocals("duplica", "S");
    EXPECT_EQ(print("TICKAA", 3, plain), 1);
    EXPECT_EQ(devices.serialOutput, "ORIGINAL            \r\n\f\fDuplicado           \r\n\f");

    devices.serialOutput.clear();
    copies({"ORIGINAL", "COPIA"});
    settings.setLocals("duplica", "N");
    const QString twice = templateFile("double.fmt", {"[Cabezal]", "[Doble]", "t=12345678901234567890123",
                                                      "1=####################", "2=corto", "[End]"});
    EXPECT_EQ(print("TICKAA", 3, twice), 2);
    const QByteArray row1 = "ORIGINAL               COPIA                  \r\n";
    const QByteArray row2 = "corto                  corto                  \r\n";
    EXPECT_EQ(devices.serialOutput.toLatin1(), row1 + row2 + "\f");
}

TEST_F(TemplatePrinting, OnTheSystemsPrinterADocumentMayStartOnANewLineButAPrizeNever) {
    settings.setLocals("impresion", "?");
    copies({});
    document("TICKAA", 8);
    const QString plain = templateFile("plain.fmt", {"[Cabezal]", "1=Hola", "[End]"});

    EXPECT_EQ(print("TICKAA", 8, plain, "LPT1"), 0);
    EXPECT_EQ(printPrizesFromTemplate(till, "TICKAA", 8, {5, "X", 1, false}, plain, "LPT1"), 0);
    EXPECT_THAT(devices.rawJobs, ElementsAre("\r\nHola\r\n\f", "Hola\r\n\f"));
}

TEST_F(TemplatePrinting, NothingPrintsFromAMissingEmptyOrHeadlessTemplate) {
    document("TICKAA", 4);
    EXPECT_EQ(print("TICKAA", 4, folder.filePath("missing.fmt")), 0);
    EXPECT_EQ(print("TICKAA", 4, templateFile("empty.fmt", {})), 0);
    EXPECT_EQ(print("TICKAA", 4, templateFile("headless.fmt", {"[Lineas]", "1=x", "[End]"})), 0);
    EXPECT_THAT(person.strip, ElementsAre("No se encontró archivo de formato", QString("El archivo está\u00A0 vacío"),
                                          "No se encontró cabezal"));
    EXPECT_TRUE(devices.serialOutput.isEmpty());
    EXPECT_TRUE(devices.rawJobs.isEmpty());
}

// Remittances, their notes and dispatches hide them; a ticket prints them.
TEST_F(TemplatePrinting, ADeliveryNoteHidesTheFieldsThatMayHide) {
    const QString note = templateFile("remito.fmt", {"[Cabezal]", "[unavía]", "[Lineas]", "1=[10] x[16]", "[End]"});
    for (const char* type : {"REMIAA", "NDREAA", "ENVIAA", "TICKAA"}) {
        SCOPED_TRACE(type);
        devices.serialOutput.clear();
        document(type, 5);
        line(type, 5, 1, 100, 3, 100, 22);
        EXPECT_EQ(print(type, 5, note), 0);
        if (QString(type) == "TICKAA")
            EXPECT_NE(devices.serialOutput, "3 x        \r\n\f");
        else
            EXPECT_EQ(devices.serialOutput, "3 x        \r\n\f");
    }
}

TEST_F(TemplatePrinting, APromotionsPrizesPrintOncePerPrizeAndEachCouponOnItsPage) {
    document("TICKAA", 6);
    shop.put(PROPOS, {{PROPOS.PromNro, 5}, {PROPOS.PromDes, "VERANO"}, {PROPOS.PromTipo, PrizeKind::Coupons}});
    for (int prize = 0; prize <= 2; ++prize) {
        shop.put(
            PREPOS,
            {{PREPOS.PromNro, 5}, {PREPOS.PromLin, prize}, {PREPOS.PromLiDes, "PREMIO " + QString::number(prize)}});
        shop.put(PRAPOS,
                 {{PRAPOS.PromNro, 5}, {PRAPOS.PromLin, prize}, {PRAPOS.PromDTip, "TICKAA"}, {PRAPOS.PromDNro, 6}});
    }
    field(30, "alltrim(propos.promdes)", 10);
    field(31, "alltrim(prapos.promlides)", 10);
    field(32, "str(_kventotal, 6, 2)", 6);
    const QString coupons = templateFile(
        "cupon.fmt", {"[Cabezal]", "1=Cupones [30]", "[Lineas]", "1=[31]", "m=oculto", "[Pie]", "1=Fin[32]", "[End]"});
    till.cached = *loadCachedTables(till);

    EXPECT_EQ(printPrizesFromTemplate(till, "TICKAA", 6, {5, "C", 2, false}, coupons, "COM2"), 0);
    const QString page = "Cupones VERANO\r\nPREMIO 1\r\nPREMIO 2\r\n\r\nFin      \r\n\f";
    EXPECT_EQ(devices.serialOutput, page + page) << "line 0 is no prize, and the document's totals are not there";

    devices.serialOutput.clear();
    EXPECT_EQ(printPrizesFromTemplate(till, "TICKAA", 6, {5, "X", 2, false}, coupons, "COM2"), 0);
    EXPECT_EQ(devices.serialOutput,
              "Cupones VERANO\r\nPREMIO 1\r\nPREMIO 2\r\nDESCUENTO FUTURO A LA FAMILIA\r\nFin      \r\n\f");
}

TEST_F(TemplatePrinting, TheInterventionTemplateStopsForTheCashierAtEachMessage) {
    document("TICKAA", 7);
    for (int at = 1; at <= 2; ++at) {
        line("TICKAA", 7, at, 100, 1, 10, 22);
        db.from(KVENTA1)
            .key(QString("TICKAA"), 7, at)
            .update({{KVENTA1.kvenasotip, "PEDIAA"}, {KVENTA1.kvenasonro, 3}});
    }
    line("TICKAA", 7, 3, 101, 1, 10, 22, LineKind::Voided);
    line("TICKAA", 7, 4, 999, 1, 1, 0, LineKind::Rounding);
    templateFile("INTERVEN.FMT",
                 {"[Cabezal]", "[Unavia]", "1=Pedido", "[Lineas]", "1=[10] u.", "m=Controlar linea", "[Pie]", "1=Fin"});
    QDir::setCurrent(folder.path());

    EXPECT_EQ(print("TICKAA", 7, "INTERVEN.FMT", "LPT1"), 0);
    // The two lines of one order print once; a voided line prints too, and the rounding never.
    EXPECT_THAT(devices.rawJobs, ElementsAre("Pedido\r\n1 u.\r\n\r\n", "1 u.\r\n\r\n", "\r\nFin\r\n\f\r\n"));
    EXPECT_THAT(person.shown, ElementsAre("Controlar linea", "Controlar linea"));
    EXPECT_THAT(person.titles, ElementsAre("Intervención", "Intervención"));
}

TEST(FieldReferences, TakeTheFieldsPrintedWidthAndKeepTheWholeCode) {
    EXPECT_EQ(templates::fieldReference(7, 10), "[7       ]");
    EXPECT_EQ(templates::fieldReference(12, 4), "[12]");
    EXPECT_EQ(templates::fieldReference(7, 3), "[7]");
    EXPECT_EQ(templates::fieldReference(123, 4), "[123]");
}

TEST(TemplateLines, OnlyTheFirst99AreReadAndLongOnesWrap) {
    QByteArray file;
    for (int line = 1; line <= 120; ++line)
        file += QByteArray::number(line) + "\r\n";
    const QStringList lines = templates::readLines(QByteArray(150, 'x') + "\r\n" + file);
    ASSERT_EQ(lines.size(), 99);
    EXPECT_EQ(lines[0].size(), 140);
    EXPECT_EQ(lines[1], "xxxxxxxxxx");
    EXPECT_EQ(lines[98], "97");
    EXPECT_TRUE(templates::names(u"[Pie de página]", u"pie"));
    EXPECT_TRUE(templates::names(u" t2 = abc", u"t"));
    EXPECT_EQ(templates::value(u"1=   indented   "), "   indented");
}

} // namespace
} // namespace pos
