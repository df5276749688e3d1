#include "ui/edits.h"

#include <QLineEdit>
#include <QPlainTextEdit>

#include "ui/detail/guard.h"
#include "ui/detail/widgets.h"

namespace ui {
namespace {

QWidget* widgetOf(WinControl* parent) { return parent ? parent->widget() : nullptr; }

// Base colour and text colour of an edit field follow the control.
void applyColours(QWidget* widget, const Control& control) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, detail::toQColor(control.color()));
  palette.setColor(QPalette::Text, detail::toQColor(control.font().color));
  widget->setPalette(palette);
}

std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  if (text.empty()) return lines;
  size_t start = 0;
  for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

}  // namespace

// Edit

Edit::Edit(WinControl* parent) : Control(parent, new QLineEdit(widgetOf(parent))) {
  auto* line = static_cast<QLineEdit*>(widget());
  QObject::connect(line, &QLineEdit::textChanged,
                   [this](const QString& text) { textChangedInWidget(detail::fromQString(text)); });
  setColor(clWhite);
  setBounds(0, 0, 121, 21);
}

void Edit::setText(const std::string& text) {
  if (auto* line = static_cast<QLineEdit*>(widget()))
    line->setText(detail::toQString(text));  // reports back through textChanged
  else
    textChangedInWidget(text);
}

void Edit::textChangedInWidget(const std::string& text) {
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

void Edit::propertiesChanged() {
  if (auto* line = static_cast<QLineEdit*>(widget())) {
    line->setReadOnly(readOnly_);
    line->setEchoMode(passwordChar_ ? QLineEdit::Password : QLineEdit::Normal);
    line->setFrame(border_);
    line->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
    line->setContextMenuPolicy(contextMenu_ ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    applyColours(line, *this);
  }
  Control::propertiesChanged();
}

// Memo

Memo::Memo(WinControl* parent) : Control(parent, new QPlainTextEdit(widgetOf(parent))) {
  auto* edit = static_cast<QPlainTextEdit*>(widget());
  QObject::connect(edit, &QPlainTextEdit::textChanged, [this, edit] {
    if (updating_) return;
    lines_ = splitLines(detail::fromQString(edit->toPlainText()));
    if (onChange) detail::guarded([&] { onChange(this); });
  });
  setColor(clWhite);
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
  for (size_t i = 0; i < lines_.size(); ++i) text += (i ? "\n" : "") + lines_[i];
  return text;
}

void Memo::showLines() {
  if (auto* edit = static_cast<QPlainTextEdit*>(widget())) {
    updating_ = true;
    edit->setPlainText(detail::toQString(text()));
    updating_ = false;
  }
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
    edit->setFrameShape(border_ ? QFrame::StyledPanel : QFrame::NoFrame);
    edit->setFocusPolicy(tabStop_ ? Qt::StrongFocus : Qt::ClickFocus);
    edit->setContextMenuPolicy(contextMenu_ ? Qt::DefaultContextMenu : Qt::NoContextMenu);
    applyColours(edit, *this);
  }
  Control::propertiesChanged();
}

}  // namespace ui
