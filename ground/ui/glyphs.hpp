#pragma once

class QColor;
class QPainter;
class QRect;

namespace ui {

/// The line drawings that buttons carry.
enum class Glyph { None, First, Previous, Next, Last, Search, Confirm, Close, Delete, Renew, Add, Help };

/// Fills the square `area`.
void drawGlyph(QPainter& painter, const QRect& area, Glyph glyph, const QColor& ink);

} // namespace ui
