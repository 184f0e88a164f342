#pragma once
#include "ground/ui/model/cell_format.hpp"
#include "ground/ui/model/focus_chain.hpp"

#include <memory>
#include <optional>

namespace db {
class Column;
}

namespace ui {

/// A labelled value that the operator edits. Fields know no widgets: a screen shows them while it runs.
class Field : public Control {
public:
    enum class Kind { Line, Password, Figure, Memo, Choice, Check };

    const QString& label() const { return label_; }
    /// Runs after each change that the operator makes, never after `set`.
    void onChange(Action action) { onChange_ = std::move(action); }
    /// Offers a selection for this field, on F4 and on its magnifier.
    void prompt(Action action) { prompt_ = std::move(action); }
    const Action& prompt() const { return prompt_; }

    /// For a text whose positions have to be counted.
    void useFixedPitch() { fixedPitch_ = true; }
    bool fixedPitch() const { return fixedPitch_; }

    /// Whether the operator has edited it since the program last gave it a value.
    bool changed() const { return changed_; }
    void forgetChange() { changed_ = false; }

    virtual Value cell() const = 0;
    virtual void setCell(const Value& value) = 0;
    void clear() { setCell({}); }

    // What a view needs.
    virtual Kind kind() const { return Kind::Line; }
    /// In characters.
    int width() const { return width_; }
    /// Grows each time the program gives the field a value.
    int revision() const { return revision_; }
    virtual QString shownText(NumberStyle style) const = 0;
    virtual QString editText(NumberStyle style) const { return shownText(style); }
    /// The mask: the text as it stands after a keystroke, or nothing to refuse the keystroke.
    virtual std::optional<QString> admit(const QString& text, NumberStyle style) const = 0;
    /// Takes an admitted text from the operator.
    void type(const QString& text);

protected:
    Field(QString label, int width) : label_(std::move(label)), width_(width) {}
    virtual void read(const QString& text) = 0;
    void setWidth(int width) { width_ = width; }
    void wasSet();

private:
    QString label_;
    int width_;
    Action onChange_;
    Action prompt_;
    bool fixedPitch_ = false;
    bool changed_ = false;
    int revision_ = 0;
};

enum class Letters { AsTyped, Capitals };

class TextField : public Field {
public:
    TextField(QString label, int width, Letters letters = Letters::AsTyped);
    TextField(QString label, const db::Column& column, Letters letters = Letters::AsTyped);

    /// Without trailing blanks.
    QString value() const;
    void set(const QString& text);

    Value cell() const override { return value(); }
    void setCell(const Value& value) override;
    QString shownText(NumberStyle) const override { return text_; }
    std::optional<QString> admit(const QString& text, NumberStyle) const override;

protected:
    void read(const QString& text) override { text_ = text; }
    QString text_;

private:
    Letters letters_;
};

class PasswordField : public TextField {
public:
    using TextField::TextField;
    Kind kind() const override { return Kind::Password; }
    QString shownText(NumberStyle) const override;
    QString editText(NumberStyle style) const override { return TextField::shownText(style); }
};

/// Several lines of text: Enter starts a new one and Tab leaves the field.
class MemoField : public TextField {
public:
    using TextField::TextField;
    Kind kind() const override { return Kind::Memo; }

    /// The whole text, trailing blanks and all, as a file keeps it. Lines end in "\n".
    const QString& text() const { return text_; }
    /// Takes the text whole, however long, and puts the cursor at its start.
    void setText(const QString& text);

    /// Where the operator's cursor stands, in characters from the start.
    int cursor() const { return cursor_; }
    void placeCursor(int position) { cursor_ = std::clamp<int>(position, 0, static_cast<int>(text_.size())); }
    /// Puts text where the cursor stands, as if it had been typed there, and leaves the cursor after it.
    void insert(const QString& text);

private:
    int cursor_ = 0;
};

/// A minus sign takes one of the integer digits. The comma and the point both type the decimal separator, but a point
/// that stands before three digits and a comma, as in 1.250,50, separates thousands: so does every point of a number
/// that has two. Until the comma comes, a point that could be either stays as typed; one that could only separate
/// thousands of a number left without its comma, such as 1.250 where two decimals are allowed, makes the number a
/// flaw, never another amount.
class NumberField : public Field {
public:
    NumberField(QString label, int integerDigits, int decimals = 0);
    NumberField(QString label, const db::Column& column);

    Decimal value() const { return value_; }
    int integer() const;
    qint64 bigInteger() const;
    void set(Decimal value);

    /// By default only numbers with decimals have a separator between thousands.
    NumberField& grouped(bool grouped = true);
    bool isGrouped() const { return format_.grouped; }
    NumberField& blankZero();
    NumberField& withoutSign();
    /// Takes this many decimals from here on, as a list's column that keeps more than the field was made with.
    NumberField& decimals(int decimals);

    QString flaw() const override;
    Value cell() const override { return value_; }
    void setCell(const Value& value) override;
    Kind kind() const override { return Kind::Figure; }
    QString shownText(NumberStyle style) const override;
    QString editText(NumberStyle style) const override;
    std::optional<QString> admit(const QString& text, NumberStyle style) const override;

private:
    void read(const QString& text) override;
    Decimal value_;
    QString unreadable_; ///< what was typed, while it is no number
    int integerDigits_;
    CellFormat format_;
    bool signed_ = true;
};

enum class Year { TwoDigits, FourDigits };

/// Day, month and year; the slashes type themselves. Blank is the empty date.
class DateField : public Field {
public:
    explicit DateField(QString label, Year year = Year::TwoDigits);

    QDate value() const { return value_; }
    void set(QDate date);

    QString flaw() const override;
    Value cell() const override { return value_; }
    void setCell(const Value& value) override;
    QString shownText(NumberStyle style) const override;
    std::optional<QString> admit(const QString& text, NumberStyle) const override;

private:
    void read(const QString& text) override;
    QDate value_;
    QString unreadable_;
    Year year_;
};

/// A day and a time to the minute, as dd/mm/yy hh:mm; the separators type themselves. Blank is a null moment. A value
/// given by the program keeps its seconds and its century for as long as nobody types over it.
class DateTimeField : public Field {
public:
    explicit DateTimeField(QString label);

    QDateTime value() const { return value_; }
    void set(const QDateTime& moment);

    QString flaw() const override;
    Value cell() const override { return value_; }
    void setCell(const Value& value) override;
    QString shownText(NumberStyle) const override;
    std::optional<QString> admit(const QString& text, NumberStyle) const override;

private:
    void read(const QString& text) override;
    QDateTime value_;
    QString unreadable_;
};

/// Hours and minutes, and seconds when typed. Blank is a null time.
class TimeField : public Field {
public:
    explicit TimeField(QString label);

    QTime value() const { return value_; }
    void set(QTime time);

    QString flaw() const override;
    Value cell() const override;
    void setCell(const Value& value) override;
    QString shownText(NumberStyle) const override;
    std::optional<QString> admit(const QString& text, NumberStyle) const override;

private:
    void read(const QString& text) override;
    QTime value_;
    QString unreadable_;
};

/// One of several options, each with a code. Arrows step through them, a letter jumps and Space lists them.
class ChoiceField : public Field {
public:
    struct Option {
        Option(QString code, QString text) : code(std::move(code)), text(std::move(text)) {}
        Option(int code, QString text) : Option(QString::number(code), std::move(text)) {}
        QString code;
        QString text;
    };

    explicit ChoiceField(QString label, const std::vector<Option>& options = {});

    /// The first option added starts as the chosen one.
    void add(const Option& option);
    const std::vector<Option>& options() const { return options_; }
    /// -1 when there are no options, or when the value is one that no option has.
    int index() const { return options_.empty() ? -1 : index_; }

    QString value() const;
    int integer() const { return value().toInt(); }
    /// A code that no option has leaves the choice as it is.
    void set(const QString& code);
    void set(int code) { set(QString::number(code)); }

    Value cell() const override { return value(); }
    /// A stored code that no option has shows no entry and stays the value until an option is picked.
    void setCell(const Value& value) override;
    Kind kind() const override { return Kind::Choice; }
    QString shownText(NumberStyle) const override;
    std::optional<QString> admit(const QString& code, NumberStyle) const override { return code; }

private:
    void read(const QString& code) override;
    std::vector<Option> options_;
    int index_ = 0;
    QString unlisted_; ///< the value while `index_` is -1
};

/// Space toggles it; S and N set it. Its cell is a logical value; it also takes "S" and "N".
class CheckField : public Field {
public:
    explicit CheckField(QString label, bool checked = false);

    bool value() const { return checked_; }
    void set(bool checked);

    Value cell() const override { return checked_; }
    void setCell(const Value& value) override;
    Kind kind() const override { return Kind::Check; }
    QString shownText(NumberStyle) const override { return checked_ ? "S" : "N"; }
    std::optional<QString> admit(const QString& text, NumberStyle) const override { return text; }

private:
    void read(const QString& text) override { checked_ = text == "S"; }
    bool checked_;
};

/// The field that suits a column's kind, width and scale.
std::unique_ptr<Field> fieldFor(QString label, const db::Column& column, Letters letters = Letters::AsTyped);

} // namespace ui
