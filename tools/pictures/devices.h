#pragma once
// The stamping devices a controller is built into, in a slight oblique view.

#include <QImage>

namespace pictures {

QImage drawKarvo();   // first model, with safety lid
QImage drawZentil();  // second model, red start button, no lid
QImage drawQLM();     // stand-alone, on a conveyor belt

}  // namespace pictures
