#pragma once
// The controller boards and the 24 V to 5 V module, seen from above.

#include <QImage>

namespace pictures {

QImage drawDucta10();
QImage drawDucta10V2();
QImage drawDucta10cs();
QImage drawDucta10stp();
QImage draw24TO5();

}  // namespace pictures
