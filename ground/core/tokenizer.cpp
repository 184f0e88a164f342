/*
 * Walks once through a text with a position that hasMoreTokens() and nextToken() share.
 * hasMoreTokens() moves it past what is to be skipped and nextToken() calls it first, so asking
 * repeatedly loses no token. Options affect only the tokens read after they are set.
 */
#include "ground/core/tokenizer.hpp"

#include <algorithm>

namespace {

bool isControl(QChar c) {
    return c.unicode() >= 1 && c < u' ';
}

QString unquoted(const QString& text) {
    const bool quoted = text.size() >= 2 && text.front() == text.back() && QStringView(u"'\"").contains(text.front());
    return quoted ? text.sliced(1, text.size() - 2) : text;
}

} // namespace

StringTokenizer::StringTokenizer(QString text, QString separators)
    : text_(std::move(text)), separators_(std::move(separators)) {}

StringTokenizer& StringTokenizer::parseNumbers() {
    parsesNumbers_ = true;
    return *this;
}

StringTokenizer& StringTokenizer::returnSeparators() {
    returnsSeparators_ = true;
    return *this;
}

bool StringTokenizer::hasMoreTokens() {
    // Unless separators are returned, several in a row are skipped together: "a,,b" split at
    // commas gives a and b, with no empty token between.
    const auto skips = [this](QChar c) { return c <= u' ' || (!returnsSeparators_ && separators_.contains(c)); };
    while (position_ < text_.size() && skips(text_.at(position_)))
        ++position_;
    return position_ < text_.size();
}

std::optional<StringTokenizer::Token> StringTokenizer::nextToken() {
    if (!hasMoreTokens())
        return std::nullopt;
    // A separator can stand here only after returnSeparators(), as hasMoreTokens() skips it
    // otherwise.
    if (separators_.contains(text_.at(position_)))
        return Token{text_.at(position_++), parsesNumbers_, 0};

    const qsizetype start = position_;
    // Blanks inside or after a token stay in it; only those before it are dropped.
    while (position_ < text_.size() && !separators_.contains(text_.at(position_)) && !isControl(text_.at(position_)))
        ++position_;
    const QString text = text_.sliced(start, position_ - start);
    if (!parsesNumbers_)
        return Token{unquoted(text), false, 0};

    // Looks at the text with its quotes still on: 12ab gives the number 12 but is not numeric, and
    // a quoted 12 has no leading digits.
    const auto digitsEnd = std::ranges::find_if(text, [](QChar c) { return c < u'0' || c > u'9'; });
    return Token{unquoted(text), digitsEnd == text.end(), Decimal::leading(QStringView(text.begin(), digitsEnd))};
}

QString nthToken(const QString& text, const QString& separators, int n) {
    StringTokenizer tokenizer(text, separators);
    while (const std::optional<StringTokenizer::Token> token = tokenizer.nextToken()) {
        // With `n` below 1 this never reaches 0, so the tokens run out and the result is empty.
        if (--n == 0)
            return token->text;
    }
    return {};
}
