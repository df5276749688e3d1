#pragma once
// A person's left click on a control, through the window system's events (press and release at
// its centre), so that the control under the mouse takes it as the form layer hands it on.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "ui/control.h"

namespace testsupport {

inline void personClicks(ui::Control& control) {
  QWidget* widget = control.widget();
  const QPointF at = QRectF(widget->rect()).center();
  for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

}  // namespace testsupport
