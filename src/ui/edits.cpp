/*
 * Backs the Edit and Memo controls with a QLineEdit and a QPlainTextEdit. Each setter stores its
 * value in a field and calls propertiesChanged, which pushes every field onto the widget at once.
 * Text flows the other way: the widgets' textChanged signals update text_ or lines_, and onChange
 * then fires inside detail::guarded. A shared proxy style supplies an edit's password character,
 * which it reads from a property set on that edit's widget.
 */
#include "ui/edits.h"

#include <QApplication>
#include <QLineEdit>
#include <algorithm>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>

#include "ui/detail/guard.h"
#include "ui/detail/widgets.h"

namespace ui {
namespace {

// A null parent gives a null parent widget, so the edit's widget is created without a Qt parent.
QWidget* widgetOf(WinControl* parent) { return parent ? parent->widget() : nullptr; }

// Base colour and text colour of an edit field follow the control.
void applyColours(QWidget* widget, const Control& control) {
  // Copies the widget's current palette so that only the two roles below change and everything
  // else the style set is kept.
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, detail::toQColor(control.color()));
  palette.setColor(QPalette::Text, detail::toQColor(control.font().color));
  widget->setPalette(palette);
}

// Splits at each line feed and keeps empty pieces: "a\nb" gives {"a", "b"}, "a\n" gives {"a", ""},
// and the empty string gives no lines at all, so Memo::text() joins any result back into the same
// string.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  // The piece after the last line feed is always added, even when it is empty.
  lines.push_back(text.substr(start));
  return lines;
}

// Qt shows a password with the style's character; the edit's own character is kept on the
// widget and handed out by this style.
constexpr const char* kPasswordCharProperty = "tamporaPasswordChar";

// Answers only the password-character hint, and only for widgets carrying a non-zero character
// property; all other hints and widgets fall through to the base style.
class PasswordCharStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returned) const override {
    if (hint == SH_LineEdit_PasswordCharacter && widget) {
      const QVariant c = widget->property(kPasswordCharProperty);
      if (c.isValid() && c.toInt() != 0) return c.toInt();
    }
    return QProxyStyle::styleHint(hint, option, widget, returned);
  }
};

// Created on first use; as a child of qApp it is deleted with the application, and the QPointer
// then reads null, so a later call builds a fresh one.
QStyle* passwordCharStyle() {
  // One for the whole application, freed with it.
  static QPointer<QStyle> style;
  if (!style) {
    style = new PasswordCharStyle;
    style->setParent(qApp);
  }
  return style;
}

}  // namespace

// Edit

Edit::Edit(WinControl* parent) : Control(parent, new QLineEdit(widgetOf(parent))) {
  // Every change of the line edit's text, whether typed or set, is routed through
  // textChangedInWidget.
  auto* line = static_cast<QLineEdit*>(widget());
  QObject::connect(line, &QLineEdit::textChanged,
                   [this](const QString& text) { textChangedInWidget(detail::fromQString(text)); });
  // A white base and a size of 121 by 21 pixels are the starting look; both go through the Control
  // setters like any later change.
  setColor(clWhite);
  setBounds(0, 0, 121, 21);
}

void Edit::setText(const std::string& text) {
  if (auto* line = static_cast<QLineEdit*>(widget())) {
    const QString value = detail::toQString(text);
    // The typing limit does not cut what the program sets.
    if (maxLength_ > 0) line->setMaxLength(std::max<int>(maxLength_, value.size()));
    line->setText(value);  // reports back through textChanged
  } else {
    textChangedInWidget(text);
  }
}

void Edit::textChangedInWidget(const std::string& text) {
  // Setting the same text again does nothing, so onChange fires only for a real change.
  if (text == text_) return;
  text_ = text;
  if (onChange) detail::guarded([&] { onChange(this); });
}

void Edit::setReadOnly(bool on) {
  readOnly_ = on;
  propertiesChanged();
}

void Edit::setPasswordChar(char c) {
  passwordChar_ = c;
  propertiesChanged();
}

void Edit::setBorder(bool on) {
  border_ = on;
  propertiesChanged();
}

void Edit::setTabStop(bool on) {
  tabStop_ = on;
  propertiesChanged();
}

void Edit::setContextMenu(bool on) {
  contextMenu_ = on;
  propertiesChanged();
}

void Edit::setMaxLength(int length) {
  maxLength_ = length;
  propertiesChanged();
}

void Edit::propertiesChanged() {
  if (auto* line = static_cast<QLineEdit*>(widget())) {
    // QLineEdit would cut a longer text the program sets; the limit is for typing only.
    line->setMaxLength(maxLength_ > 0 ? std::max<int>(maxLength_, line->text().size()) : 32767);
    line->setReadOnly(readOnly_);
    // Only a non-zero character installs the shared style; with 0 the echo mode below shows plain
    // text and the style is left as it is.
    if (passwordChar_) {
      line->setProperty(kPasswordCharProperty, QChar::fromLatin1(passwordChar_).unicode());
      if (line->style() != passwordCharStyle()) line->setStyle(passwordCharStyle());
    }
    line->setEchoMode(passwordChar_ ? QLineEdit::Password : QLineEdit::Normal);
    line->setFrame(border_);
    // Off keeps the edit out of the Tab order, while a click still focuses it.
    line->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
    line->setContextMenuPolicy(contextMenu_ ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    // Colours are applied again on each property change, from the control's colour and its font
    // colour.
    applyColours(line, *this);
  }
  Control::propertiesChanged();
}

// Memo

Memo::Memo(WinControl* parent) : Control(parent, new QPlainTextEdit(widgetOf(parent))) {
  auto* edit = static_cast<QPlainTextEdit*>(widget());
  // The handler is skipped while showLines writes the widget, so a change made by the program
  // fires onChange once, from showLines, and is not split again here; typed changes split the
  // whole text into lines_ anew.
  QObject::connect(edit, &QPlainTextEdit::textChanged, [this, edit] {
    if (updating_) return;
    lines_ = splitLines(detail::fromQString(edit->toPlainText()));
    if (onChange) detail::guarded([&] { onChange(this); });
  });
  setColor(clWhite);
  // Starts white and 185 by 89 pixels.
  setBounds(0, 0, 185, 89);
}

void Memo::setLines(const std::vector<std::string>& lines) {
  lines_ = lines;
  showLines();
}

void Memo::addLine(const std::string& line) {
  lines_.push_back(line);
  showLines();
}

std::string Memo::text() const {
  std::string text;
  // Line feeds go only between lines: {"a", "b"} gives "a\nb", and no lines give the empty string.
  for (size_t i = 0; i < lines_.size(); ++i) text += (i ? "\n" : "") + lines_[i];
  return text;
}

void Memo::showLines() {
  if (auto* edit = static_cast<QPlainTextEdit*>(widget())) {
    // The flag brackets the write so that the widget's textChanged handler ignores it; lines_
    // already holds the new lines.
    updating_ = true;
    edit->setPlainText(detail::toQString(text()));
    updating_ = false;
  }
  // Fires even without a widget, and even when the lines did not change.
  if (onChange) detail::guarded([&] { onChange(this); });
}

void Memo::setReadOnly(bool on) {
  readOnly_ = on;
  propertiesChanged();
}

void Memo::setBorder(bool on) {
  border_ = on;
  propertiesChanged();
}

void Memo::setTabStop(bool on) {
  tabStop_ = on;
  propertiesChanged();
}

void Memo::setContextMenu(bool on) {
  contextMenu_ = on;
  propertiesChanged();
}

void Memo::propertiesChanged() {
  if (auto* edit = static_cast<QPlainTextEdit*>(widget())) {
    edit->setReadOnly(readOnly_);
    // The border is drawn either as a styled panel frame or as no frame at all.
    edit->setFrameShape(border_ ? QFrame::StyledPanel : QFrame::NoFrame);
    edit->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
    edit->setContextMenuPolicy(contextMenu_ ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    applyColours(edit, *this);
  }
  Control::propertiesChanged();
}

}  // namespace ui
