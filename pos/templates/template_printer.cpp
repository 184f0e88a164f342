/*
 * Prints a sale, an intervention or the prizes of a promotion by walking a template file once from
 * top to bottom. print() loads the rows, finds the header and hands the lines to scan(), which
 * gathers the output in text_; the copies are made and sent only afterwards. Each bracketed field
 * goes through decoder_ to evaluate(), whose expression asks valueOf() for its names. Those
 * answers come from the state of the moment, such as part_, currentLine_ and totals_, so this
 * state must be set before a line is decoded.
 */
#include "pos/templates/template_printer.hpp"

#include "ground/core/code_page.hpp"
#include "ground/core/text.hpp"
#include "ground/db/database.hpp"
#include "ground/expression/expression.hpp"
#include "ground/system/files.hpp"
#include "pos/sale/customer/credit_window.hpp"
#include "pos/templates/template_copies.hpp"
#include "pos/templates/template_format.hpp"
#include "pos/templates/template_output.hpp"
#include "pos/templates/template_rows.hpp"
#include "pos/templates/template_totals.hpp"
#include "schema/document_key.hpp"
#include "schema/preferences.hpp"
#include "schema/products.hpp"
#include "schema/secrets.hpp"
#include "shop/prices/currency.hpp"

#include <QFile>

#include <array>

namespace pos {
namespace {

using templates::Bracket;
using templates::Decoder;
using templates::Document;
using templates::formFeed;
using templates::lineBreak;
using templates::names;
using templates::numberIn;
using templates::Plan;
using templates::Record;
using templates::textIn;

// The order matters: partName() and prizeValueOf() use the value as an index into "Cab", "Lin",
// "Pie".
enum class Part { Header, Lines, Footer };

// One object serves one print. The text, the totals and the list of copy names grow as it runs and
// are not emptied, so a second print() would add to the first.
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
    qsizetype runPrizeBlock(const QStringList& lines, qsizetype first);
    // Reads prizes_ without a test, so it may be called only when prizes are printed.
    std::optional<Value> prizeValueOf(const QString& name) const;
    void setNamedValues();
    std::optional<Value> valueOf(const QString& name, expression::Arguments arguments) const;
    /// The tables that a template reads by index, such as `_ivas[2, 3]`.
    std::optional<Value> indexedValueOf(const QString& name, expression::Arguments arguments) const;
    /// The document's figures and the printer's state, by the names that templates give them.
    std::optional<Value> namedValueOf(const QString& name) const;
    std::optional<Value> columnValueOf(const QString& name) const;
    Decimal roundingProduct() const;
    QString partName() const;
    std::optional<Value> helper(const QString& name, expression::Arguments arguments) const;
    QString evaluate(const templates::Field& field) const;
    // part_ decides whether a text of blanks alone is dropped, so it must be up to date before a
    // line is decoded.
    QByteArray decoded(QStringView value) const { return decoder_.encodeValue(value, part_ == Part::Lines); }
    /// What sets one kind of template's body apart.
    struct Body {
        bool takesOptions = true;
        // Takes the index of the block's first line and returns that of the line where scan() goes
        // on.
        qsizetype (TemplatePrinter::*block)(const QStringList& lines, qsizetype first) = nullptr;
        // Runs when the footer's marker is met, before the lines of the footer are decoded.
        std::function<void()> footer;
    };
    qsizetype scan(const QStringList& lines, qsizetype from, const Body& body);
    bool takeOption(const QString& line);
    static qsizetype blockEnd(const QStringList& lines, qsizetype first);
    qsizetype runBlock(const QStringList& lines, qsizetype first);
    void printBlockFor(const QStringList& lines, qsizetype first, qsizetype end);

    Till& till_;
    QString type_;
    int number_;
    QString templateFile_;
    QString output_;

    // Set only for a print of prizes; its presence picks the prize branch in print(), load() and
    // valueOf().
    std::optional<PrizePrint> prizes_;
    Record promotion_;
    std::vector<Record> awards_;
    // Points into awards_, which must not change once the block runs. Null until then, and left on
    // the last prize in the footer.
    const Record* currentAward_ = nullptr;

    bool intervention_ = false;
    bool acknowledgmentTemplate_ = false;
    Document document_;
    // Points into document_.lines. It stays on the last printed line after the block, so the
    // footer's `kventa1` columns are those of that line.
    const Record* currentLine_ = nullptr;
    // The KAVDEF row of the field being worked out, held in till_.cached; decoder_.field sets it
    // for each code that it finds.
    mutable const db::Row* currentField_ = nullptr;
    Decoder decoder_;
    templates::Totals totals_;
    Part part_ = Part::Header;
    PrintJob text_;

    // The ticket that the document belongs to: itself, or the one that its header names; blank and
    // 0 when neither is a ticket.
    QString ticketType_;
    int ticketNumber_ = 0;
    QString ratePrinted_;
    templates::Copies copies_;
    int sign_ = 1;
    bool gifts_ = false;
    bool fixedLength_ = false;
};

int TemplatePrinter::print() {
    // With the output on a serial port but the setting `impresora` on an LPT port, the setting
    // wins, and the job then goes to the system's printer. Prizes keep the output that they were
    // given.
    if (!prizes_ && templates::toSerialPort(output_) &&
        till_.settings.getLocals("impresora").startsWith(u"LPT", Qt::CaseInsensitive))
        output_ = till_.settings.getLocals("impresora");
    // The kind of template is known from the file's name alone, compared letter for letter. This
    // flag must be set before load(), which reads it through setNamedValues().
    intervention_ = !prizes_ && templateFile_ == u"INTERVEN.FMT";
    acknowledgmentTemplate_ = !prizes_ && templateFile_ == u"CONFORME.FMT";
    decoder_.hiding = !prizes_ && DocumentKey{type_.toUpper()}.isOneOf(hidingOnPaper);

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
    // Loading comes before the scan: it sets the number of copies from the till's list, and an
    // option line in the template may then bring it down to 0.
    if (!load())
        return 0;

    const QStringList lines = templates::readLines(content);
    // Lines before the header's marker are neither printed nor taken as options, as the scan
    // starts on the line after it.
    const auto header = std::ranges::find_if(lines, templates::isHeaderMarker);
    if (header == lines.end()) {
        till_.person.notify("No se encontró cabezal");
        return 0;
    }
    // The row is remembered along with the answer, since the field's expression may name columns
    // of its own row. The first row with the code wins.
    decoder_.field = [this](int code) -> std::optional<templates::Field> {
        for (const db::Row& row : till_.cached.templateFields) {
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
                      text_.text("DESCUENTO FUTURO A LA FAMILIA");
                  text_.command(lineBreak);
              }});
        const PrintJob page = text_ + PrintJob().command(formFeed);
        // Only a kind that begins with "C" prints once for each coupon: 3 coupons give 3 pages,
        // while another kind gives one page whatever the number.
        const bool coupons = prizes_->kind.startsWith(u"C", Qt::CaseInsensitive) && prizes_->coupons >= 1;
        templates::Output(till_, output_).send(coupons ? page.repeated(prizes_->coupons) : page);
        return 0;
    }
    // closeFooter() runs at the footer's marker, so the footer's fields read the totals as it
    // leaves them.
    scan(lines, header - lines.begin() + 1,
         {.takesOptions = true, .block = &TemplatePrinter::runBlock, .footer = [this] {
              text_.command(lineBreak);
              totals_.closeFooter();
          }});

    copies_.duplicate = till_.options.addsDuplicateCopy();
    // The form feed is added after the lines are doubled, so that it ends the page once and is not
    // taken for part of a line.
    const PrintJob printed = copies_.pages(copies_.sideBySideText(text_) + PrintJob().command(formFeed),
                                           [this](const QString& notice) { till_.person.notify(notice); });
    templates::Output output(till_, output_);
    if (intervention_)
        output.sendInParts(printed);
    else
        output.sendDocument(printed);
    return copies_.count;
}

/// Nothing prints from a document whose rows could not all be read.
bool TemplatePrinter::load() {
    // For prizes setNamedValues() is not run, so the ticket, the rate and the copies keep their
    // initial values; the prize branch of print() does not use the copies.
    if (prizes_) {
        std::optional<templates::Awards> awarded = templates::loadAwards(till_, type_, number_, prizes_->promotion);
        if (!awarded)
            return false;
        document_ = std::move(awarded->document);
        promotion_ = std::move(awarded->promotion);
        awards_ = std::move(awarded->prizes);
        return true;
    }
    std::optional<Document> document = templates::loadDocument(till_, type_, number_);
    if (!document)
        return false;
    document_ = std::move(*document);
    setNamedValues();
    return true;
}

/// A block runs to the footer or to the end of the template.
qsizetype TemplatePrinter::blockEnd(const QStringList& lines, qsizetype first) {
    // The marker itself is left out of the block, so that scan() meets it next.
    qsizetype end = first;
    while (end < lines.size() && !names(lines[end], u"pie") && !names(lines[end], u"end"))
        ++end;
    return end;
}

/// An option that changes how a sale's template prints; false when the line is none.
bool TemplatePrinter::takeOption(const QString& line) {
    // Keywords match as beginnings, so the order counts: "t" takes any key that starts with that
    // letter and must stay last, and a new option beginning with "t" has to be tested before it.
    // The width that "t" sets is the length of its value, not a number read from it: a value of 35
    // characters gives 35.
    if (names(line, u"doble") || names(line, u"double"))
        copies_.sideBySide = true;
    else if (templates::isOneCopyOnly(line))
        copies_.count = 0;
    else if (names(line, u"promo"))
        gifts_ = true;
    else if (names(line, u"largofijo"))
        fixedLength_ = true;
    else if (names(line, u"t"))
        copies_.halfWidth = static_cast<int>(templates::value(line).size());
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
        // Outside the lines part a printer command goes out where it stands; inside it, the
        // command belongs to the block and may start it.
        if (key == u"prncmd" && part_ != Part::Lines) {
            text_.command(templates::printerCommandBytes(templates::value(line)));
        } else if (templates::isLinesMarker(line)) {
            part_ = Part::Lines;
        } else if (names(line, u"pie")) {
            // From here on a numbered line of blanks prints again, as in the header; in the lines
            // part it is dropped.
            part_ = Part::Footer;
            body.footer();
        } else if (body.takesOptions && takeOption(line)) {
            // taken as the option that it is
        } else if (digitKey && part_ != Part::Lines && templates::isEntry(line)) {
            // A numbered line of the header or footer prints if it has any byte at all, unlike one
            // in the block, which needs more than two.
            if (const QByteArray printed = decoded(templates::value(line)); !printed.isEmpty())
                text_.text(printed).command(lineBreak);
        } else if (templates::isEntry(line) &&
                   (key.startsWith('m') || (part_ == Part::Lines && (digitKey || key == u"prncmd")))) {
            // The loop's own step makes up for the -1: with a block from 10 to 14 and the footer
            // at 15, `at` becomes 14 and the next line read is 15. The first line of a block is no
            // footer or end marker, so the walk always moves on.
            at = (this->*body.block)(lines, at) - 1;
        }
    }
    return lines.size();
}

/// Prints the block once for each line of the document that it shows, and returns where the block ends.
qsizetype TemplatePrinter::runBlock(const QStringList& lines, qsizetype first) {
    const qsizetype end = blockEnd(lines, first);
    part_ = Part::Lines;

    // A product number of 0 stands for no rounding product, so no line is singled out.
    const qint64 roundingProduct =
        till_.cached.salesPreferences.empty() ? 0 : till_.cached.salesPreferences.front()[PREFVE.PrefProdDi];
    int lastOrder = 0;
    for (const Record& line : document_.lines) {
        const LineKind kind = templates::kindOf(line);
        if (intervention_ && DocumentKey{textIn(line, "kvenasotip")}.isOrder()) {
            // Lines of one order that follow each other print one block: orders 7, 7, 8 print for
            // the first 7 and for 8. Only the last order met is compared, so 7, 8, 7 prints three
            // times.
            const int order = numberIn(line, "kvenasonro").toInt();
            if (std::exchange(lastOrder, order) == order)
                continue;
        }
        // An intervention takes voided and omitted lines and gifts too; a sale leaves out the
        // first two, and shows gifts only under the option "promo".
        const bool taken = intervention_ || (kind != LineKind::Voided && kind != LineKind::Omitted &&
                                             (kind != LineKind::Gift || gifts_));
        if (!taken)
            continue;
        if (roundingProduct != 0 && numberIn(line, "cod_prod").toInt64() == roundingProduct) {
            // The rounding is a line of the document but not of the paper: a quantity of -1 at
            // 0.40 adds -0.40 to the rounding total instead of printing.
            if (!intervention_)
                totals_.rounding += numberIn(line, "kvencantid") * numberIn(line, "kvenprecio");
            continue;
        }
        currentLine_ = &line;
        printBlockFor(lines, first, end);
        // Added after the block has printed, so a field of the block reads the sums as they stood
        // before this line.
        if (!intervention_)
            totals_.add(line);
    }
    if (!intervention_) {
        totals_.closeLines(totals_.firstDiscount.has_value());
        const int fixedLines =
            till_.cached.salesPreferences.empty() ? 0 : till_.cached.salesPreferences.front()[PREFVE.PrefCantMa];
        // With 20 lines set and 13 printed, 7 empty ones follow and the count ends at 20; a
        // document of more than 20 is not cut.
        for (; fixedLength_ && totals_.printedLines < fixedLines; ++totals_.printedLines)
            text_.command(lineBreak);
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
            // The break before "@" puts the message at the start of its own line, which is how
            // sendInParts() knows it.
            if (const QByteArray message = decoded(templates::value(line)); message.size() > 2)
                text_.command(lineBreak).text('@' + message).command(lineBreak);
        } else if (key == u"prncmd") {
            text_.command(templates::printerCommandBytes(templates::value(line)));
        } else if (!key.isEmpty() && key.front().isDigit()) {
            // A text of one or two bytes does not print and is not counted. One whose fields are
            // all blank comes back empty, so it leaves no gap on the paper.
            if (const QByteArray printed = decoded(templates::value(line)); printed.size() > 2) {
                text_.text(printed).command(lineBreak);
                // Counts paper lines for `xlin` and the fixed length; messages and printer
                // commands do not count.
                ++totals_.printedLines;
            }
        }
    }
}

/// The block once for each prize: printer commands and printed lines only.
qsizetype TemplatePrinter::runPrizeBlock(const QStringList& lines, qsizetype first) {
    const qsizetype end = blockEnd(lines, first);
    part_ = Part::Lines;
    // Nothing is added to the totals and no lines are counted here; entries whose key begins with
    // "m" are skipped, so a prize shows no message.
    for (const Record& award : awards_) {
        currentAward_ = &award;
        for (qsizetype at = first; at < end; ++at) {
            const QString key = templates::item(lines[at]);
            if (templates::isIgnored(lines[at]) || !templates::isEntry(lines[at]) || key.startsWith('m'))
                continue;
            if (key == u"prncmd") {
                text_.command(templates::printerCommandBytes(templates::value(lines[at])));
            } else if (!key.isEmpty() && key.front().isDigit()) {
                if (const QByteArray printed = decoded(templates::value(lines[at])); printed.size() > 2)
                    text_.text(printed).command(lineBreak);
            }
        }
    }
    return end;
}

// An unknown name gives nothing, and valueOf() then decides whether the document may answer.
// `_tip` and `_ttip` both give the document's own type here, while for a sale `_ttip` is that of
// its ticket.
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
    // Before the block there is no current prize: the column is then an empty value, not an
    // unknown name.
    if (dot > 0 && name.first(dot) == u"prapos")
        return currentAward_ ? currentAward_->value(name.sliced(dot + 1)) : Value();
    return std::nullopt;
}

void TemplatePrinter::setNamedValues() {
    const Record& header = document_.header;
    if (type_.startsWith(ticketType)) {
        ticketType_ = type_;
        ticketNumber_ = number_;
    } else if (textIn(header, "kvenafctip").startsWith(ticketType)) {
        ticketType_ = textIn(header, "kvenafctip");
        ticketNumber_ = numberIn(header, "kvenafcnro").toInt();
    }
    const QDate sessionStart = header.value("ksesini").date();
    // Both branches are laid out to 11 characters, "T.C." with a rate of 7 or 11 blanks, so the
    // columns hold whatever the currency.
    if (numberIn(header, "kvenmoneda") != 1) {
        const Decimal rate = prices::convertCurrency(till_, 1, 2, 1, sessionStart, prices::sameDayOfficial);
        ratePrinted_ = "T.C." + text::number(rate, 7, 2, tillNumbers.ungrouped());
    } else {
        ratePrinted_ = QString(11, ' ');
    }
    for (const db::Row& via : till_.cached.printedCopies)
        copies_.names.push_back(via[VIAS.viadesc]);
    // The option for one copy only may set this to 0 later; names past the ninth print as blanks.
    copies_.count = static_cast<int>(copies_.names.size());
    if (!intervention_ && !document_.lines.empty()) {
        const Record& first = document_.lines.front();
        // The first line speaks for the whole document: 3 of a product gives 1 and -2 gives -1,
        // but -2 of a returned container gives 1. A quantity of 0 gives -1. An intervention, or a
        // document without lines, keeps 1.
        const int quantity = numberIn(first, "kvencantid").sign();
        const bool returned = templates::kindOf(first) == LineKind::ReturnedContainer;
        sign_ = (quantity > 0 && !returned) || (quantity < 0 && returned) ? 1 : -1;
    }
}

QString TemplatePrinter::evaluate(const templates::Field& field) const {
    expression::Scope scope{till_.clock.today(), [this](const QString& name, expression::Arguments arguments) {
                                return valueOf(name, arguments);
                            }};
    const std::optional<Value> result = expression::evaluate(field.expression.trimmed(), scope);
    if (!result) // a field that cannot be worked out keeps its room on the paper
        return QString(field.width, ' ');
    // A result is neither padded nor cut to the field's width here; only a failed one takes
    // exactly that room, 8 blanks for a width of 8.
    return result->type() == Value::Type::Text ? result->text() : result->toString();
}

std::optional<Value> TemplatePrinter::helper(const QString& name, expression::Arguments arguments) const {
    // A missing argument reads as an empty value, so a call with too few does not read past the
    // end.
    const auto argument = [&](std::size_t at) { return at < arguments.size() ? arguments[at] : Value(); };
    if (name == u"getlocals") // a setting that holds a secret reads as one never set
        return schema::isSecretSetting(argument(0).text()) ? QString() : till_.settings.getLocals(argument(0).text());
    if (name == u"locali" || name == u"departa")
        return QString(30, ' ');
    if (name == u"docudes") {
        const Value description = document_.type.value("vdtides");
        // A type without a description still fills 20 characters.
        return description.isNull() ? Value(QString(templates::copyNameWidth, ' ')) : description;
    }
    if (name == u"_famides") {
        const std::optional<db::Row> family = till_.db.find(FAMILI, argument(0).number().toInt());
        return family ? (*family)[FAMILI.Des_famili] : QString();
    }
    if (name == u"getdwin") {
        // The ticket found by setNamedValues() is used, not the document's own type and number,
        // which may be those of another kind.
        return printableCreditWindow(till_, argument(0).number().toInt(), {ticketType_, ticketNumber_},
                                     static_cast<SaleStatus>(numberIn(document_.header, "kvenstatus").toInt()));
    }
    return std::nullopt;
}

// The order settles who answers: helpers first, then the prize's names, which hide the document's
// names of the same spelling, then the tables when there are arguments, then the named figures and
// last the columns. An empty result tells the expression that the name is unknown.
std::optional<Value> TemplatePrinter::valueOf(const QString& name, expression::Arguments arguments) const {
    if (std::optional<Value> value = helper(name, arguments))
        return value;
    if (prizes_ && arguments.empty()) {
        if (std::optional<Value> value = prizeValueOf(name))
            return value;
        // Names that reach this point are unknown to the prize. Dotted ones and other bare ones
        // still go on to the columns.
        if (name.startsWith('_') || name == u"xlin" || name == u"fin")
            return std::nullopt; // the document's totals are no business of a prize
    }
    if (!arguments.empty())
        return indexedValueOf(name, arguments);
    if (std::optional<Value> value = namedValueOf(name))
        return value;
    return columnValueOf(name);
}

std::optional<Value> TemplatePrinter::indexedValueOf(const QString& name, expression::Arguments arguments) const {
    // A missing index reads as 0, which is out of range, since the tables count from 1.
    const auto index = [&](std::size_t at) { return at < arguments.size() ? arguments[at].number().toInt() : 0; };
    const auto inRange = [](int at, std::size_t size) { return at >= 1 && static_cast<std::size_t>(at) <= size; };
    if (name == u"_ivas" && inRange(index(0), totals_.brackets.size())) {
        const Bracket& bracket = totals_.brackets.at(index(0) - 1);
        // `_ivas[2, 3]` is the net of the second bracket: 2 picks brackets.at(1), and 3 the third
        // column of this list. Templates depend on this order, so a new column belongs at the end.
        const std::array columns{bracket.lower, bracket.rate, bracket.net, bracket.vat, bracket.upper};
        if (inRange(index(1), columns.size()))
            return columns.at(index(1) - 1);
    }
    // name() gives printer bytes in Windows-1252, so they are turned back into text, which the
    // decoder encodes again.
    if (name == u"_avias" && inRange(index(0), templates::maximumCopies))
        return text::fromCodePage1252(copies_.name(index(0)).bytes());
    if (name == u"_plazos" && inRange(index(0), templates::maximumPlans)) {
        const Plan& plan = totals_.plans.at(index(0) - 1);
        const std::array<Value, 3> columns{plan.code, plan.instalments, plan.amount};
        if (inRange(index(1), columns.size()))
            return columns.at(index(1) - 1);
    }
    if (name == u"_plazdesc" && inRange(index(0), templates::maximumPlans))
        return text::leftAligned(totals_.plans.at(index(0) - 1).description, templates::planDescriptionWidth);
    if (name == u"_letra" && inRange(index(0), 3))
        return QString(60, ' ');
    return std::nullopt;
}

// The table is shared by all printers, so its functions hold no object and take the printer as an
// argument. Each reads its figure when asked: `xlin` or `_parte` can differ from one line of the
// template to the next.
std::optional<Value> TemplatePrinter::namedValueOf(const QString& name) const {
    using Named = Value (*)(const TemplatePrinter&);
    // Made once: a template asks for these at every field of every line.
    static const QHash<QString, Named> named{
        {"_tip", [](const TemplatePrinter& p) -> Value { return p.type_; }},
        {"_nro", [](const TemplatePrinter& p) -> Value { return p.number_; }},
        {"_fmt", [](const TemplatePrinter& p) -> Value { return p.templateFile_; }},
        {"_com", [](const TemplatePrinter& p) -> Value { return p.output_; }},
        {"_interv", [](const TemplatePrinter& p) -> Value { return p.intervention_; }},
        {"_conforme", [](const TemplatePrinter& p) -> Value { return p.acknowledgmentTemplate_; }},
        {"_hide", [](const TemplatePrinter& p) -> Value { return p.decoder_.hiding; }},
        {"_ttip", [](const TemplatePrinter& p) -> Value { return p.ticketType_; }},
        {"_tnro", [](const TemplatePrinter& p) -> Value { return p.ticketNumber_; }},
        {"_proddif", [](const TemplatePrinter& p) -> Value { return p.roundingProduct(); }},
        {"_fechactx", [](const TemplatePrinter& p) -> Value { return p.document_.header.value("ksesini").date(); }},
        {"_ctx", [](const TemplatePrinter& p) -> Value { return p.ratePrinted_; }},
        {"_totvia", [](const TemplatePrinter& p) -> Value { return p.copies_.count; }},
        {"_duplica", [](const TemplatePrinter& p) -> Value { return p.till_.settings.getLocals("duplica"); }},
        {"_signo", [](const TemplatePrinter& p) -> Value { return p.sign_; }},
        {"_fanfold", [](const TemplatePrinter&) -> Value { return "P"; }},
        {"_double", [](const TemplatePrinter& p) -> Value { return p.copies_.sideBySide; }},
        {"_imppromo", [](const TemplatePrinter& p) -> Value { return p.gifts_; }},
        {"_largofijo", [](const TemplatePrinter& p) -> Value { return p.fixedLength_; }},
        {"fin", [](const TemplatePrinter& p) -> Value { return p.copies_.halfWidth; }},
        {"_kvenmerca", [](const TemplatePrinter& p) -> Value { return p.totals_.merchandise; }},
        {"_kveniva", [](const TemplatePrinter& p) -> Value { return p.totals_.vat; }},
        {"_kventotal", [](const TemplatePrinter& p) -> Value { return p.totals_.total; }},
        {"_redondeo", [](const TemplatePrinter& p) -> Value { return p.totals_.rounding; }},
        {"_prccnti", [](const TemplatePrinter& p) -> Value { return p.totals_.lineGross; }},
        {"_bonii", [](const TemplatePrinter& p) -> Value { return p.totals_.lineBonus; }},
        {"_dtoi", [](const TemplatePrinter& p) -> Value { return p.totals_.lineDiscount; }},
        {"_reci", [](const TemplatePrinter& p) -> Value { return p.totals_.lineSurcharge; }},
        {"_netoi", [](const TemplatePrinter& p) -> Value { return p.totals_.lineNetAmount; }},
        {"_prccntiinc", [](const TemplatePrinter& p) -> Value { return p.totals_.lineGrossWithVat; }},
        {"_boniiinc", [](const TemplatePrinter& p) -> Value { return p.totals_.lineBonusWithVat; }},
        {"_dtoiinc", [](const TemplatePrinter& p) -> Value { return p.totals_.lineDiscountWithVat; }},
        {"_reciinc", [](const TemplatePrinter& p) -> Value { return p.totals_.lineSurchargeWithVat; }},
        {"_totprccnt", [](const TemplatePrinter& p) -> Value { return p.totals_.totalGross; }},
        {"_totboni", [](const TemplatePrinter& p) -> Value { return p.totals_.totalBonus; }},
        {"_totdto", [](const TemplatePrinter& p) -> Value { return p.totals_.totalDiscount; }},
        {"_totrec", [](const TemplatePrinter& p) -> Value { return p.totals_.totalSurcharge; }},
        {"_totneto", [](const TemplatePrinter& p) -> Value { return p.totals_.totalNet; }},
        {"_totboniinc", [](const TemplatePrinter& p) -> Value { return p.totals_.totalBonusWithVat; }},
        {"_totdtoinc", [](const TemplatePrinter& p) -> Value { return p.totals_.totalDiscountWithVat; }},
        {"_totrecinc", [](const TemplatePrinter& p) -> Value { return p.totals_.totalSurchargeWithVat; }},
        {"_stotm", [](const TemplatePrinter& p) -> Value { return p.totals_.subtotalWithoutVat; }},
        {"_stot", [](const TemplatePrinter& p) -> Value { return p.totals_.subtotalWithVat; }},
        {"_dtorecm", [](const TemplatePrinter& p) -> Value { return p.totals_.adjustmentWithoutVat; }},
        {"_dtorec", [](const TemplatePrinter& p) -> Value { return p.totals_.adjustmentWithVat; }},
        {"_dtom", [](const TemplatePrinter& p) -> Value { return p.totals_.reductionWithoutVat(); }},
        {"_dto", [](const TemplatePrinter& p) -> Value { return p.totals_.reductionWithVat(); }},
        {"_recm", [](const TemplatePrinter& p) -> Value { return p.totals_.increaseWithoutVat(); }},
        {"_rec", [](const TemplatePrinter& p) -> Value { return p.totals_.increaseWithVat(); }},
        {"_dtopct", [](const TemplatePrinter& p) -> Value { return p.totals_.discountPercent; }},
        {"_listapedis", [](const TemplatePrinter& p) -> Value { return p.totals_.orders; }},
        {"_listaocobs", [](const TemplatePrinter& p) -> Value { return p.totals_.collectionOrders; }},
        {"_listadevms", [](const TemplatePrinter& p) -> Value { return p.totals_.containerReturns; }},
        {"_ult", [](const TemplatePrinter& p) -> Value { return p.totals_.plansInUse; }},
        {"xlin", [](const TemplatePrinter& p) -> Value { return p.totals_.printedLines; }},
        {"_factor", [](const TemplatePrinter& p) -> Value { return p.totals_.factor; }},
        {"_parte", [](const TemplatePrinter& p) -> Value { return p.partName(); }},
    };
    if (const auto found = named.find(name); found != named.end())
        return (*found)(*this);
    return std::nullopt;
}

// 0 when the till holds no sales preferences, the same value that runBlock() takes for no rounding
// product.
Decimal TemplatePrinter::roundingProduct() const {
    const std::vector<db::Row>& preferences = till_.cached.salesPreferences;
    return preferences.empty() ? Decimal() : Decimal(preferences.front()[PREFVE.PrefProdDi]);
}

QString TemplatePrinter::partName() const {
    static const QStringList names{"Cab", "Lin", "Pie"};
    return names.at(static_cast<int>(part_));
}

/// A bare name is a column of the field table, which is the current row set while its expressions run; a dotted one
/// a column of the document's rows and of the till's own.
std::optional<Value> TemplatePrinter::columnValueOf(const QString& name) const {
    const qsizetype dot = name.indexOf('.');
    if (dot < 0) {
        if (currentField_ != nullptr) {
            // A column that the row does not hold counts as unknown, like a name that is no column
            // of the table.
            if (const db::Column* column = KAVDEF.columnNamed(name); column && currentField_->has(*column))
                return currentField_->value(*column);
        }
        return std::nullopt;
    }
    const QString set = name.first(dot);
    const QString column = name.sliced(dot + 1);
    // Only the first row is read. Without one the name is unknown, whereas `kventa1` before the
    // block gives an empty value.
    const auto cached = [&](const std::vector<db::Row>& rows) -> std::optional<Value> {
        if (rows.empty())
            return std::nullopt;
        return templates::recordOf(rows.front()).value(column);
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
        return cached(till_.cached.company);
    if (set == u"prefve")
        return cached(till_.cached.salesPreferences);
    if (set == u"vias")
        return cached(till_.cached.printedCopies);
    return std::nullopt;
}

} // namespace

// The prizes are handed over before print(), which chooses its branch by them. The result is 0
// whether or not anything printed.
int printPrizesFromTemplate(Till& till, const QString& type, int number, const PrizePrint& prizes,
                            const QString& templateFile, const QString& output) {
    TemplatePrinter printer(till, type, number, templateFile, output);
    printer.printPrizes(prizes);
    return printer.print();
}

// The result is the number of copies, but 0 does not mean failure alone: a template for one copy
// only also gives 0 after printing.
int printFromTemplate(Till& till, const QString& type, int number, const QString& templateFile, const QString& output) {
    return TemplatePrinter(till, type, number, templateFile, output).print();
}

} // namespace pos
