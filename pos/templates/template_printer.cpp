#include "pos/templates/template_printer.hpp"

#include "ground/core/code_page.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/expression/expression.hpp"
#include "ground/system/files.hpp"
#include "pos/sale/customer/credit_window.hpp"
#include "pos/templates/template_format.hpp"
#include "pos/till/wording.hpp"
#include "schema/company.hpp"
#include "schema/credit_terms.hpp"
#include "schema/customers.hpp"
#include "schema/numbering.hpp"
#include "schema/preferences.hpp"
#include "schema/products.hpp"
#include "schema/promotions.hpp"
#include "schema/sales.hpp"
#include "shop/prices/currency.hpp"

#include <QFile>

#include <array>

namespace pos {
namespace {

using templates::Decoder;
using templates::names;

/// One row of a row set, by lower-case column name, as field expressions name it.
using Record = QHash<QString, Value>;

constexpr int copyNameWidth = 20;
constexpr int maximumCopies = 9;
constexpr int maximumPlans = 10;
constexpr int planDescriptionWidth = 22;
constexpr int halfWidthLimit = 70;
constexpr int lineWidth = 140;
const QByteArray copyNameMarker(copyNameWidth, '#');
const QByteArray lineBreak = "\r\n";
const QByteArray formFeed = "\f";

Record recordOf(const db::Row& row) {
    Record record;
    for (const db::Column* column : row.table().columns()) {
        if (row.has(*column))
            record.insert(QString(column->name()).toLower(), row.value(*column));
    }
    return record;
}

/// The settings that a template may not print: the database's and the mail account's credentials, the keys that seal
/// the fiscal complement and the scramble of stored passwords. Mail accounts have a profile before the name.
bool isSecretSetting(const QString& key) {
    static const QStringList secrets{"datasource", "dbuser",        "dbpassword",
                                     "scramble",   "cfe_clave3des", "cfe_vector3des"};
    const QString name = key.trimmed().toLower();
    return secrets.contains(name) || name.endsWith(u"mailuser") || name.contains(u"password");
}

Decimal numberIn(const Record& record, const QString& column) {
    return record.value(column).number();
}

QString textIn(const Record& record, const QString& column) {
    return record.value(column).text();
}

/// A row of the VAT brackets: lines whose rate lies between the bounds add their net to it.
struct Bracket {
    Decimal lower;
    Decimal rate;
    Decimal net;
    Decimal vat;
    Decimal upper;
};

std::array<Bracket, 6> initialBrackets() {
    return {{{22, Decimal::scaled(23, 0), 0, 0, 25},
             {10, 14, 0, 0, 16},
             {0, 0, 0, 0, 0},
             {26, Decimal::scaled(2669, 2), 0, 0, 30},
             {17, Decimal::scaled(1742, 2), 0, 0, 21},
             {1, 3, 0, 0, 6}}};
}

struct Plan {
    int code = 0;
    int instalments = 0;
    Decimal amount;
    QString description;
};

/// What the row sets hold for the printed document.
struct Document {
    Record header;
    std::vector<Record> lines;
    Record type;
    Record subcustomer;
};

/// The running values that field expressions read: what the printer has added up so far.
struct Totals {
    std::array<Bracket, 6> brackets = initialBrackets();
    std::map<Decimal, Decimal> outsideBrackets; ///< the nets of rates that lie in no bracket, by rate
    std::array<Plan, maximumPlans> plans{};
    int plansInUse = 0;
    Decimal rounding;
    Decimal merchandise, vat, total;
    Decimal prccnti, bonii, dtoi, reci, netoi;
    Decimal prccntiinc, boniiinc, dtoiinc, reciinc;
    Decimal totprccnt, totboni, totdto, totrec, totneto;
    Decimal totboniinc, totdtoinc, totrecinc;
    Decimal stotm, stot, dtorecm, dtorec;
    std::optional<Decimal> firstDiscount;
    bool mixedDiscounts = false;
    Decimal dtopct;
    QString orders, collectionOrders, containerReturns;
    int printedLines = 0;
    int factor = 0;

    Decimal dtom() const { return dtorecm < 0 ? -dtorecm : Decimal(); }
    Decimal dto() const { return dtorec < 0 ? -dtorec : Decimal(); }
    Decimal recm() const { return dtorecm >= 0 ? dtorecm : Decimal(); }
    Decimal rec() const { return dtorec >= 0 ? dtorec : Decimal(); }

    void add(const Record& line) {
        const Decimal price = numberIn(line, "kvenprecio");
        const Decimal quantity = numberIn(line, "kvencantid");
        const Decimal bonus = numberIn(line, "kvenbonili");
        const Decimal discount = numberIn(line, "kvendtolin");
        const Decimal surcharge = numberIn(line, "kvenreclin");
        const Decimal rate = numberIn(line, "por_iva");
        const Decimal withVat = 1 + rate / 100;

        list(line);
        const Decimal net = price * (1 - bonus / 100) * (1 - discount / 100) * (1 + surcharge / 100) * quantity;
        addToBracket(net, rate);
        addToPlan(line, net * (100 + rate) / 100);

        prccnti = price * quantity;
        bonii = prccnti * bonus / 100;
        dtoi = (prccnti - bonii) * discount / 100;
        reci = (prccnti - bonii - dtoi) * surcharge / 100;
        netoi = prccnti - bonii - dtoi + reci;
        totprccnt += prccnti;
        totboni += bonii;
        totdto += dtoi;
        totrec += reci;
        totneto += netoi;

        prccntiinc = prccnti * withVat;
        boniiinc = prccntiinc * bonus / 100;
        dtoiinc = (prccntiinc - boniiinc) * discount / 100;
        reciinc = (prccntiinc - boniiinc - dtoiinc) * surcharge / 100;
        totboniinc += boniiinc;
        totdtoinc += dtoiinc;
        totrecinc += reciinc;

        dtorecm += reci - bonii - dtoi;
        dtorec += withVat * (reci - bonii - dtoi);
        stotm += price * quantity;
        stot += price * withVat * quantity;

        if (!firstDiscount)
            firstDiscount = discount;
        else if (*firstDiscount != discount)
            mixedDiscounts = true;
    }

    void list(const Record& line) {
        const int order = numberIn(line, "kvenasonro").toInt();
        if (order == 0)
            return;
        const QString kind = textIn(line, "kvenasotip").left(4);
        QString* listed = kind == u"PEDI"   ? &orders
                          : kind == u"OCOB" ? &collectionOrders
                          : kind == u"DEVM" ? &containerReturns
                                            : nullptr;
        if (listed)
            *listed += QString::number(order) + ' ';
    }

    void addToBracket(Decimal net, Decimal rate) {
        for (Bracket& bracket : brackets) {
            if (bracket.lower <= rate && rate <= bracket.upper) {
                bracket.net += net;
                bracket.rate = rate;
                return;
            }
        }
        outsideBrackets[rate] += net;
    }

    void addToPlan(const Record& line, Decimal amount) {
        const int code = numberIn(line, "kvenplazo").toInt();
        for (Plan& plan : plans) {
            if (plan.code == code && code != 0) {
                plan.amount += amount;
                return;
            }
        }
        if (code > 0 && plansInUse < maximumPlans) {
            plans.at(plansInUse++) = {code, numberIn(line, "mpagcuot").toInt(), amount,
                                      text::leftAligned(textIn(line, "plazdesc"), planDescriptionWidth)};
        }
    }

    void closeLines(bool anyLine) {
        if (!anyLine)
            dtopct = 0;
        else if (!mixedDiscounts)
            dtopct = *firstDiscount;
        else
            dtopct = stot.isZero() ? Decimal() : dto() / stot * 100;
    }

    /// A rate that lies in no bracket still counts in the document's net, VAT and total, at its own rate.
    void closeFooter() {
        factor = 1;
        const auto addNet = [this](Decimal net, Decimal rate) {
            merchandise += net;
            vat += net.rounded(2) * rate / 100;
            return net.rounded(2);
        };
        for (Bracket& bracket : brackets) {
            bracket.net = addNet(bracket.net, bracket.rate);
            bracket.vat = (bracket.net * bracket.rate / 100).rounded(2);
        }
        for (const auto& [rate, net] : outsideBrackets)
            addNet(net, rate);
        total = merchandise + vat + rounding;
    }
};

enum class Part { Header, Lines, Footer };

class TemplatePrinter {
public:
    TemplatePrinter(Till& till, QString type, int number, QString templateFile, QString output)
        : till_(till), type_(std::move(type)), number_(number), templateFile_(std::move(templateFile)),
          output_(std::move(output)) {}

    /// Prints what a promotion awarded to the document instead of the document itself.
    void printPrizes(const PrizePrint& prizes) { prizes_ = prizes; }

    int print();

private:
    bool load();
    bool loadPrizes();
    qsizetype runPrizeBlock(const QStringList& lines, qsizetype first);
    std::optional<Value> prizeValueOf(const QString& name) const;
    bool loadSubcustomer();
    bool loadWithQuestion(const QString& subject, const std::function<void()>& load);
    void setNamedValues();
    std::optional<Value> valueOf(const QString& name, expression::Arguments arguments) const;
    std::optional<Value> helper(const QString& name, expression::Arguments arguments) const;
    QString evaluate(const templates::Field& field) const;
    QByteArray decoded(QStringView value) const { return decoder_.decod(value, part_ == Part::Lines); }
    /// What sets one kind of template's body apart.
    struct Body {
        bool takesOptions = true;
        qsizetype (TemplatePrinter::*block)(const QStringList& lines, qsizetype first) = nullptr;
        std::function<void()> footer;
    };
    qsizetype scan(const QStringList& lines, qsizetype from, const Body& body);
    bool takeOption(const QString& line);
    static qsizetype blockEnd(const QStringList& lines, qsizetype first);
    qsizetype runBlock(const QStringList& lines, qsizetype first);
    void printBlockFor(const QStringList& lines, qsizetype first, qsizetype end);
    QByteArray doubled(const QByteArray& text) const;
    QByteArray withCopies(QByteArray page);
    QByteArray copyName(int copy) const;
    void send(const QByteArray& text);
    void sendInParts(const QByteArray& text);
    bool toSerialPort() const { return output_.startsWith(u"COM", Qt::CaseInsensitive); }

    Till& till_;
    QString type_;
    int number_;
    QString templateFile_;
    QString output_;

    std::optional<PrizePrint> prizes_;
    Record promotion_;
    std::vector<Record> awards_;
    const Record* currentAward_ = nullptr;

    bool intervention_ = false;
    bool conforme_ = false;
    Document document_;
    const Record* currentLine_ = nullptr;
    mutable const db::Row* currentField_ = nullptr;
    Decoder decoder_;
    Totals totals_;
    Part part_ = Part::Header;
    QByteArray text_;

    QString ticketType_;
    int ticketNumber_ = 0;
    QString ratePrinted_;
    std::vector<QString> copyNames_;
    int copies_ = 0;
    int sign_ = 1;
    bool double_ = false;
    bool gifts_ = false;
    bool fixedLength_ = false;
    int halfWidth_ = 0;
};

int TemplatePrinter::print() {
    if (!prizes_ && toSerialPort() && till_.settings.getLocals("impresora").startsWith(u"LPT", Qt::CaseInsensitive))
        output_ = till_.settings.getLocals("impresora");
    intervention_ = !prizes_ && templateFile_ == u"INTERVEN.FMT";
    conforme_ = !prizes_ && templateFile_ == u"CONFORME.FMT";
    const QString kind = type_.left(4).toUpper();
    decoder_.hiding = !prizes_ && (kind == u"REMI" || kind == u"NDRE" || kind == u"ENVI");

    const QString path = os::locate(templateFile_);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        till_.person.notify("No se encontró archivo de formato");
        return 0;
    }
    const QByteArray content = file.readAll();
    if (content.isEmpty()) {
        till_.person.notify(QString("El archivo está") + QChar(160) + " vacío");
        return 0;
    }
    // Nothing prints from a document whose rows could not all be read.
    if (prizes_ ? !loadPrizes() : !load())
        return 0;
    if (!prizes_)
        setNamedValues();

    const QStringList lines = templates::readLines(content);
    const auto header = std::ranges::find_if(lines, templates::isHeaderMarker);
    if (header == lines.end()) {
        till_.person.notify("No se encontró cabezal");
        return 0;
    }
    decoder_.field = [this](int code) -> std::optional<templates::Field> {
        for (const db::Row& row : till_.cached.kavdef) {
            if (row[KAVDEF.codigo] == code) {
                currentField_ = &row;
                return templates::Field{row[KAVDEF.code_block], row[KAVDEF.largo], row[KAVDEF.may_hide] == u"T"};
            }
        }
        return std::nullopt;
    };
    decoder_.evaluate = [this](const templates::Field& field) { return evaluate(field); };

    if (prizes_) {
        scan(lines, header - lines.begin() + 1,
             {.takesOptions = false, .block = &TemplatePrinter::runPrizeBlock, .footer = [this] {
                  if (prizes_->kind.startsWith(u"X", Qt::CaseInsensitive))
                      text_ += "DESCUENTO FUTURO A LA FAMILIA";
                  text_ += lineBreak;
              }});
        const QByteArray page = text_ + formFeed;
        const bool coupons = prizes_->kind.startsWith(u"C", Qt::CaseInsensitive) && prizes_->coupons >= 1;
        send(coupons ? page.repeated(prizes_->coupons) : page);
        return 0;
    }
    scan(lines, header - lines.begin() + 1,
         {.takesOptions = true, .block = &TemplatePrinter::runBlock, .footer = [this] {
              text_ += lineBreak;
              totals_.closeFooter();
          }});

    if (double_ && copies_ > 1)
        text_ = doubled(text_);
    const QByteArray printed = withCopies(text_ + formFeed);
    if (intervention_)
        sendInParts(printed);
    else
        send(printed);
    return copies_;
}

/// A block runs to the footer or to the end of the template.
qsizetype TemplatePrinter::blockEnd(const QStringList& lines, qsizetype first) {
    qsizetype end = first;
    while (end < lines.size() && !names(lines[end], u"pie") && !names(lines[end], u"end"))
        ++end;
    return end;
}

/// An option that changes how a sale's template prints; false when the line is none.
bool TemplatePrinter::takeOption(const QString& line) {
    if (names(line, u"doble") || names(line, u"double"))
        double_ = true;
    else if (templates::isOneCopyOnly(line))
        copies_ = 0;
    else if (names(line, u"promo"))
        gifts_ = true;
    else if (names(line, u"largofijo"))
        fixedLength_ = true;
    else if (names(line, u"t"))
        halfWidth_ = static_cast<int>(templates::value(line).size());
    else
        return false;
    return true;
}

/// Walks a template's body from `from` to its end. A sale's template also takes the options that change how it prints;
/// a prize's template has only its parts, its fixed lines and its block.
qsizetype TemplatePrinter::scan(const QStringList& lines, qsizetype from, const Body& body) {
    for (qsizetype at = from; at < lines.size(); ++at) {
        const QString& line = lines[at];
        if (templates::isIgnored(line))
            continue;
        if (names(line, u"end"))
            return at;
        const QString key = templates::item(line);
        const bool digitKey = !key.isEmpty() && key.front().isDigit();
        if (key == u"prncmd" && part_ != Part::Lines) {
            text_ += templates::prncmd(templates::value(line));
        } else if (templates::isLinesMarker(line)) {
            part_ = Part::Lines;
        } else if (names(line, u"pie")) {
            part_ = Part::Footer;
            body.footer();
        } else if (body.takesOptions && takeOption(line)) {
            // taken as the option that it is
        } else if (digitKey && part_ != Part::Lines && templates::isEntry(line)) {
            if (const QByteArray printed = decoded(templates::value(line)); !printed.isEmpty())
                text_ += printed + lineBreak;
        } else if (templates::isEntry(line) &&
                   (key.startsWith('m') || (part_ == Part::Lines && (digitKey || key == u"prncmd")))) {
            at = (this->*body.block)(lines, at) - 1;
        }
    }
    return lines.size();
}

/// Prints the block once for each line of the document that it shows, and returns where the block ends.
qsizetype TemplatePrinter::runBlock(const QStringList& lines, qsizetype first) {
    const qsizetype end = blockEnd(lines, first);
    part_ = Part::Lines;

    const qint64 roundingProduct = till_.cached.prefve.empty() ? 0 : till_.cached.prefve.front()[PREFVE.PrefProdDi];
    int lastOrder = 0;
    for (const Record& line : document_.lines) {
        const QString flag = textIn(line, "kvenflag");
        if (intervention_ && textIn(line, "kvenasotip").startsWith(u"PEDI")) {
            const int order = numberIn(line, "kvenasonro").toInt();
            if (std::exchange(lastOrder, order) == order)
                continue;
        }
        const bool taken = intervention_ || (flag != u"A" && flag != u"O" && (flag != u"X" || gifts_));
        if (!taken)
            continue;
        if (roundingProduct != 0 && numberIn(line, "cod_prod").toInt64() == roundingProduct) {
            if (!intervention_)
                totals_.rounding += numberIn(line, "kvencantid") * numberIn(line, "kvenprecio");
            continue;
        }
        currentLine_ = &line;
        printBlockFor(lines, first, end);
        if (!intervention_)
            totals_.add(line);
    }
    if (!intervention_) {
        totals_.closeLines(totals_.firstDiscount.has_value());
        const int fixedLines = till_.cached.prefve.empty() ? 0 : till_.cached.prefve.front()[PREFVE.PrefCantMa];
        for (; fixedLength_ && totals_.printedLines < fixedLines; ++totals_.printedLines)
            text_ += lineBreak;
    }
    return end;
}

void TemplatePrinter::printBlockFor(const QStringList& lines, qsizetype first, qsizetype end) {
    for (qsizetype at = first; at < end; ++at) {
        const QString& line = lines[at];
        if (templates::isIgnored(line) || !templates::isEntry(line))
            continue;
        const QString key = templates::item(line);
        if (key.startsWith('m')) {
            if (const QByteArray message = decoded(templates::value(line)); message.size() > 2)
                text_ += lineBreak + '@' + message + lineBreak;
        } else if (key == u"prncmd") {
            text_ += templates::prncmd(templates::value(line));
        } else if (!key.isEmpty() && key.front().isDigit()) {
            if (const QByteArray printed = decoded(templates::value(line)); printed.size() > 2) {
                text_ += printed + lineBreak;
                ++totals_.printedLines;
            }
        }
    }
}

/// The block once for each prize: printer commands and printed lines only.
qsizetype TemplatePrinter::runPrizeBlock(const QStringList& lines, qsizetype first) {
    const qsizetype end = blockEnd(lines, first);
    part_ = Part::Lines;
    for (const Record& award : awards_) {
        currentAward_ = &award;
        for (qsizetype at = first; at < end; ++at) {
            const QString key = templates::item(lines[at]);
            if (templates::isIgnored(lines[at]) || !templates::isEntry(lines[at]) || key.startsWith('m'))
                continue;
            if (key == u"prncmd") {
                text_ += templates::prncmd(templates::value(lines[at]));
            } else if (!key.isEmpty() && key.front().isDigit()) {
                if (const QByteArray printed = decoded(templates::value(lines[at])); printed.size() > 2)
                    text_ += printed + lineBreak;
            }
        }
    }
    return end;
}

bool TemplatePrinter::loadPrizes() {
    db::Database& db = till_.db;
    const bool header = loadWithQuestion("del cabezal de la venta", [&] {
        const std::optional<db::Row> sale = db.find(KVENTA, type_, number_);
        document_.header = sale ? recordOf(*sale) : Record();
    });
    if (!header)
        return false;
    const bool promotion = loadWithQuestion("de la promoción", [&] {
        const std::optional<db::Row> row = db.find(PROPOS, prizes_->promotion);
        promotion_ = row ? recordOf(*row) : Record();
    });
    if (!promotion)
        return false;
    const bool awards = loadWithQuestion("de los premios", [&] {
        awards_.clear();
        for (const db::Row& award : db.from(PRAPOS)
                                        .where(PRAPOS.PromNro == prizes_->promotion && PRAPOS.PromDTip == type_ &&
                                               PRAPOS.PromDNro == number_ && PRAPOS.PromLin != 0)
                                        .orderByKey()
                                        .all()) {
            Record record = recordOf(award);
            if (const std::optional<db::Row> prize = db.find(PREPOS, award[PRAPOS.PromNro], award[PRAPOS.PromLin]))
                record.insert(recordOf(*prize));
            awards_.push_back(std::move(record));
        }
    });
    if (!awards)
        return false;
    return loadSubcustomer();
}

std::optional<Value> TemplatePrinter::prizeValueOf(const QString& name) const {
    static const QStringList partNames{"Cab", "Lin", "Pie"};
    const QHash<QString, Value> named{
        {"_tip", type_},
        {"_nro", number_},
        {"_pnro", prizes_->promotion},
        {"_ptip", prizes_->kind},
        {"_fmt", templateFile_},
        {"_pcant", prizes_->coupons},
        {"_reclamar", prizes_->claim},
        {"_com", output_},
        {"_ttip", type_},
        {"_tnro", number_},
        {"_hide", false},
        {"_fanfold", "P"},
        {"_parte", partNames.at(static_cast<int>(part_))},
    };
    if (const auto found = named.find(name); found != named.end())
        return *found;
    const qsizetype dot = name.indexOf('.');
    if (dot > 0 && name.first(dot) == u"propos")
        return promotion_.value(name.sliced(dot + 1));
    if (dot > 0 && name.first(dot) == u"prapos")
        return currentAward_ ? currentAward_->value(name.sliced(dot + 1)) : Value();
    return std::nullopt;
}

/// A document without a subcustomer has none to read.
bool TemplatePrinter::loadSubcustomer() {
    const int subcustomer = numberIn(document_.header, "sclinro").toInt();
    return subcustomer <= 0 || loadWithQuestion("del subcliente", [&] {
               const std::optional<db::Row> row =
                   till_.db.find(SUBCLI, numberIn(document_.header, "nro_deudor").toInt(), subcustomer);
               document_.subcustomer = row ? recordOf(*row) : Record();
           });
}

bool TemplatePrinter::loadWithQuestion(const QString& subject, const std::function<void()>& load) {
    for (;;) {
        try {
            load();
            return true;
        } catch (const db::Error&) {
            if (!till_.person.confirm("Hubo un error al traer la información " + subject + ", ¿desea reintentar?",
                                      "Puesto de ventas"))
                return false;
        }
    }
}

bool TemplatePrinter::load() {
    db::Database& db = till_.db;
    const bool header = loadWithQuestion("del cabezal de la venta", [&] {
        document_.header.clear();
        if (const std::optional<db::Row> sale = db.find(KVENTA, type_, number_)) {
            document_.header = recordOf(*sale);
            if (const std::optional<db::Row> session = db.find(KSESION, (*sale)[KVENTA.ksescod]))
                document_.header.insert("ksesini", (*session)[KSESION.ksesini]);
        }
    });
    if (!header)
        return false;
    const bool lines = loadWithQuestion("de las líneas de la venta", [&] {
        document_.lines.clear();
        std::map<int, std::optional<db::Row>> profiles;
        for (const db::Row& row : db.from(KVENTA1)
                                      .where(KVENTA1.kventip == type_ && KVENTA1.kvennro == number_)
                                      .orderBy(KVENTA1.kvennrolin)
                                      .all()) {
            Record line = recordOf(row);
            line.insert("por_iva", row[KVENTA1.kPor_iva]);
            const int code = row[KVENTA1.kvenplazo];
            if (!profiles.contains(code))
                profiles[code] = db.find(PERFIL, code);
            const std::optional<db::Row>& profile = profiles[code];
            line.insert("mpagcuot", profile ? (*profile)[PERFIL.MPagCuot] : 0);
            line.insert("plazdesc", profile ? (*profile)[PERFIL.PlazDesc] : QString());
            document_.lines.push_back(std::move(line));
        }
    });
    if (!lines)
        return false;
    const bool type = loadWithQuestion("del tipo de comprobante", [&] {
        const std::optional<db::Row> row = db.find(VDTIPO, type_.left(4));
        document_.type = row ? recordOf(*row) : Record();
    });
    if (!type)
        return false;
    return loadSubcustomer();
}

void TemplatePrinter::setNamedValues() {
    const Record& header = document_.header;
    if (type_.startsWith(u"TICK")) {
        ticketType_ = type_;
        ticketNumber_ = number_;
    } else if (textIn(header, "kvenafctip").startsWith(u"TICK")) {
        ticketType_ = textIn(header, "kvenafctip");
        ticketNumber_ = numberIn(header, "kvenafcnro").toInt();
    }
    const QDate sessionStart = header.value("ksesini").date();
    if (numberIn(header, "kvenmoneda") != 1) {
        const Decimal rate = prices::pxchange(till_, 1, 2, 1, sessionStart, prices::sameDayOfficial);
        ratePrinted_ = "T.C." + text::number(rate, 7, 2, tillNumbers.ungrouped());
    } else {
        ratePrinted_ = QString(11, ' ');
    }
    for (const db::Row& via : till_.cached.vias)
        copyNames_.push_back(via[VIAS.viadesc]);
    copies_ = static_cast<int>(copyNames_.size());
    if (!intervention_ && !document_.lines.empty()) {
        const Record& first = document_.lines.front();
        const int quantity = numberIn(first, "kvencantid").sign();
        const bool returned = textIn(first, "kvenflag") == u"E";
        sign_ = (quantity > 0 && !returned) || (quantity < 0 && returned) ? 1 : -1;
    }
}

QByteArray TemplatePrinter::copyName(int copy) const {
    const QString name =
        copy >= 1 && copy <= std::min<int>(copyNames_.size(), maximumCopies) ? copyNames_[copy - 1] : QString();
    return text::toCodePage1252(templates::printable(text::leftAligned(name, copyNameWidth)));
}

QByteArray TemplatePrinter::doubled(const QByteArray& text) const {
    const QList<QByteArray> lines = text.split('\n');
    qsizetype width = halfWidth_;
    if (width == 0) {
        for (const QByteArray& line : lines)
            width = std::max(width, std::min<qsizetype>(QByteArray(line).replace('\r', "").size(), lineWidth));
    }
    width = std::min<qsizetype>(width, halfWidthLimit);
    QByteArray twice;
    for (qsizetype at = 0; at < lines.size(); ++at) {
        QByteArray line = lines[at];
        line.replace('\r', "");
        if (at == lines.size() - 1 && line.isEmpty())
            break;
        const QByteArray half = line.left(width).leftJustified(width, ' ');
        twice += half + half + lineBreak;
    }
    return twice;
}

QByteArray TemplatePrinter::withCopies(QByteArray page) {
    const bool duplicate = till_.settings.getLocals("duplica").startsWith(u"S", Qt::CaseInsensitive);
    const qsizetype marker = page.indexOf(copyNameMarker);
    if (marker < 0 && copies_ >= 1) {
        till_.person.notify("No se Encontró Descripción de Vía");
        return page.repeated(copies_);
    }
    if (marker >= 0 && copies_ >= 1 && !duplicate) {
        QByteArray all;
        const bool twoPerPage = double_ && copies_ > 1;
        for (int copy = 1; copy <= copies_; copy += twoPerPage ? 2 : 1) {
            QByteArray named = page;
            named.replace(named.indexOf(copyNameMarker), copyNameWidth, copyName(copy));
            if (twoPerPage) {
                if (const qsizetype right = named.indexOf(copyNameMarker); right >= 0)
                    named.replace(right, copyNameWidth, copyName(copy + 1));
            }
            all += named;
        }
        return all;
    }
    if (marker >= 0 && copies_ == 1 && duplicate) {
        QByteArray first = page;
        first.replace(marker, copyNameWidth, copyName(1));
        QByteArray second = page;
        second.replace(marker, copyNameWidth, QByteArray("Duplicado").leftJustified(copyNameWidth, ' '));
        return first + formFeed + second;
    }
    return page;
}

void TemplatePrinter::send(const QByteArray& text) {
    if (toSerialPort())
        till_.devices->xoutput(QString::fromLatin1(text));
    else if (!prizes_ && till_.settings.getLocals("impresion").startsWith('?'))
        till_.devices->xPrint(QString::fromLatin1(lineBreak + text));
    else
        till_.devices->xPrint(QString::fromLatin1(text));
}

/// The intervention template prints in parts, each followed by its message to the cashier.
void TemplatePrinter::sendInParts(const QByteArray& text) {
    const auto sendPart = [this](QByteArray& part) {
        if (!part.trimmed().isEmpty()) {
            if (toSerialPort())
                till_.devices->xoutput(QString::fromLatin1(part));
            else
                till_.devices->xPrint(QString::fromLatin1(part));
        }
        part.clear();
    };
    QByteArray part;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        for (qsizetype from = 0; from == 0 || from < line.size(); from += lineWidth) {
            const QByteArray piece = line.mid(from, lineWidth);
            if (piece.startsWith('@')) {
                sendPart(part);
                const QString message = text::fromCodePage1252(piece.sliced(1));
                if (toSerialPort()) {
                    const QString company =
                        till_.cached.empres.empty() ? QString() : till_.cached.empres.front()[EMPRES.Des_empres];
                    waskint(till_, company, message);
                } else {
                    till_.person.show({message, "Intervención"});
                }
            } else {
                part += piece + lineBreak;
            }
        }
    }
    sendPart(part);
}

QString TemplatePrinter::evaluate(const templates::Field& field) const {
    expression::Scope scope{till_.clock.today(), [this](const QString& name, expression::Arguments arguments) {
                                return valueOf(name, arguments);
                            }};
    const std::optional<Value> result = expression::evaluate(field.expression.trimmed(), scope);
    if (!result) // a field that cannot be worked out keeps its room on the paper
        return QString(field.width, ' ');
    return result->type() == Value::Type::Text ? result->text() : result->toString();
}

std::optional<Value> TemplatePrinter::helper(const QString& name, expression::Arguments arguments) const {
    const auto argument = [&](std::size_t at) { return at < arguments.size() ? arguments[at] : Value(); };
    if (name == u"getlocals") // a setting that holds a secret reads as one never set
        return isSecretSetting(argument(0).text()) ? QString() : till_.settings.getLocals(argument(0).text());
    if (name == u"locali" || name == u"departa")
        return QString(30, ' ');
    if (name == u"docudes") {
        const Value description = document_.type.value("vdtides");
        return description.isNull() ? Value(QString(copyNameWidth, ' ')) : description;
    }
    if (name == u"_famides") {
        const std::optional<db::Row> family = till_.db.find(FAMILI, argument(0).number().toInt());
        return family ? (*family)[FAMILI.Des_famili] : QString();
    }
    if (name == u"getdwin") {
        return pgetdwin(till_, argument(0).number().toInt(), {ticketType_, ticketNumber_},
                        static_cast<SaleStatus>(numberIn(document_.header, "kvenstatus").toInt()));
    }
    return std::nullopt;
}

std::optional<Value> TemplatePrinter::valueOf(const QString& name, expression::Arguments arguments) const {
    const auto index = [&](std::size_t at) { return at < arguments.size() ? arguments[at].number().toInt() : 0; };
    const auto inRange = [](int at, std::size_t size) { return at >= 1 && static_cast<std::size_t>(at) <= size; };
    if (std::optional<Value> value = helper(name, arguments))
        return value;
    if (prizes_ && arguments.empty()) {
        if (std::optional<Value> value = prizeValueOf(name))
            return value;
        if (name.startsWith('_') || name == u"xlin" || name == u"fin")
            return std::nullopt; // the document's totals are no business of a prize
    }
    if (name == u"_ivas" && inRange(index(0), totals_.brackets.size())) {
        const Bracket& bracket = totals_.brackets.at(index(0) - 1);
        const std::array columns{bracket.lower, bracket.rate, bracket.net, bracket.vat, bracket.upper};
        if (inRange(index(1), columns.size()))
            return columns.at(index(1) - 1);
    }
    if (name == u"_avias" && inRange(index(0), maximumCopies))
        return text::fromCodePage1252(copyName(index(0)));
    if (name == u"_plazos" && inRange(index(0), maximumPlans)) {
        const Plan& plan = totals_.plans.at(index(0) - 1);
        const std::array<Value, 3> columns{plan.code, plan.instalments, plan.amount};
        if (inRange(index(1), columns.size()))
            return columns.at(index(1) - 1);
    }
    if (name == u"_plazdesc" && inRange(index(0), maximumPlans))
        return text::leftAligned(totals_.plans.at(index(0) - 1).description, planDescriptionWidth);
    if (name == u"_letra" && inRange(index(0), 3))
        return QString(60, ' ');
    if (!arguments.empty())
        return std::nullopt;

    static const QStringList partNames{"Cab", "Lin", "Pie"};
    const Totals& t = totals_;
    const QHash<QString, Value> named{
        {"_tip", type_},
        {"_nro", number_},
        {"_fmt", templateFile_},
        {"_com", output_},
        {"_interv", intervention_},
        {"_conforme", conforme_},
        {"_hide", decoder_.hiding},
        {"_ttip", ticketType_},
        {"_tnro", ticketNumber_},
        {"_proddif", till_.cached.prefve.empty() ? Decimal() : Decimal(till_.cached.prefve.front()[PREFVE.PrefProdDi])},
        {"_fechactx", document_.header.value("ksesini").date()},
        {"_ctx", ratePrinted_},
        {"_totvia", copies_},
        {"_duplica", till_.settings.getLocals("duplica")},
        {"_signo", sign_},
        {"_fanfold", "P"},
        {"_double", double_},
        {"_imppromo", gifts_},
        {"_largofijo", fixedLength_},
        {"fin", halfWidth_},
        {"_kvenmerca", t.merchandise},
        {"_kveniva", t.vat},
        {"_kventotal", t.total},
        {"_redondeo", t.rounding},
        {"_prccnti", t.prccnti},
        {"_bonii", t.bonii},
        {"_dtoi", t.dtoi},
        {"_reci", t.reci},
        {"_netoi", t.netoi},
        {"_prccntiinc", t.prccntiinc},
        {"_boniiinc", t.boniiinc},
        {"_dtoiinc", t.dtoiinc},
        {"_reciinc", t.reciinc},
        {"_totprccnt", t.totprccnt},
        {"_totboni", t.totboni},
        {"_totdto", t.totdto},
        {"_totrec", t.totrec},
        {"_totneto", t.totneto},
        {"_totboniinc", t.totboniinc},
        {"_totdtoinc", t.totdtoinc},
        {"_totrecinc", t.totrecinc},
        {"_stotm", t.stotm},
        {"_stot", t.stot},
        {"_dtorecm", t.dtorecm},
        {"_dtorec", t.dtorec},
        {"_dtom", t.dtom()},
        {"_dto", t.dto()},
        {"_recm", t.recm()},
        {"_rec", t.rec()},
        {"_dtopct", t.dtopct},
        {"_listapedis", t.orders},
        {"_listaocobs", t.collectionOrders},
        {"_listadevms", t.containerReturns},
        {"_ult", t.plansInUse},
        {"xlin", t.printedLines},
        {"_factor", t.factor},
        {"_parte", partNames.at(static_cast<int>(part_))},
    };
    if (const auto found = named.find(name); found != named.end())
        return *found;

    const qsizetype dot = name.indexOf('.');
    if (dot < 0) { // the field table is the current row set while its expressions run
        if (currentField_ != nullptr) {
            if (const db::Column* column = KAVDEF.columnNamed(name); column && currentField_->has(*column))
                return currentField_->value(*column);
        }
        return std::nullopt;
    }
    const QString set = name.first(dot);
    const QString column = name.sliced(dot + 1);
    const auto cached = [&](const std::vector<db::Row>& rows) -> std::optional<Value> {
        if (rows.empty())
            return std::nullopt;
        return recordOf(rows.front()).value(column);
    };
    if (set == u"kventa")
        return document_.header.value(column);
    if (set == u"kventa1")
        return currentLine_ ? currentLine_->value(column) : Value();
    if (set == u"vdtipo")
        return document_.type.value(column);
    if (set == u"subcli")
        return document_.subcustomer.value(column);
    if (set == u"empres")
        return cached(till_.cached.empres);
    if (set == u"prefve")
        return cached(till_.cached.prefve);
    if (set == u"vias")
        return cached(till_.cached.vias);
    return std::nullopt;
}

} // namespace

int xintprom(Till& till, const QString& type, int number, const PrizePrint& prizes, const QString& templateFile,
             const QString& output) {
    TemplatePrinter printer(till, type, number, templateFile, output);
    printer.printPrizes(prizes);
    return printer.print();
}

int xkinterp(Till& till, const QString& type, int number, const QString& templateFile, const QString& output) {
    return TemplatePrinter(till, type, number, templateFile, output).print();
}

} // namespace pos
