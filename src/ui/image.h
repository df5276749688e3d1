#pragma once
// A picture on a window: drawn at its own size or stretched, proportionally or not, in the
// corner or centred, with one colour left out so the parent shows through.

#include <span>

#include "ui/control.h"
#include "ui/picture.h"

namespace ui {

// Where the picture lands inside the control.
struct ImageArea {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const ImageArea&) const = default;
};

class Image : public Control {
 public:
  explicit Image(WinControl* parent);

  const Picture& picture() const { return picture_; }
  void setPicture(const Picture& picture);
  // Decodes JPEG bytes into the picture; damaged bytes leave an empty picture and give false.
  bool loadJpeg(std::span<const unsigned char> bytes);

  // To the control's size.
  bool stretch() const { return stretch_; }
  void setStretch(bool on);
  // Keeps the picture's aspect ratio when it is stretched, or shrinks it to fit when it is too large.
  bool proportional() const { return proportional_; }
  void setProportional(bool on);
  bool center() const { return center_; }
  void setCenter(bool on);

  // Pixels of the transparent colour are not drawn. Without a colour of its own the picture's
  // bottom-left pixel is the transparent colour.
  bool transparent() const { return transparentColor_; }
  void setTransparent(bool on);
  // Sets the colour and makes the image transparent.
  void setTransparentColor(TColor color);
  TColor transparentColor() const;
  // JPEG never gives a colour back exactly: a pixel whose red, green and blue each lie within
  // this distance of the transparent colour counts as that colour (0: only the colour itself).
  int transparentTolerance() const { return tolerance_; }
  void setTransparentTolerance(int tolerance);
  // Whether the pixel (x, y) of the picture is left out.
  bool leftOut(int x, int y) const;

  ImageArea area() const;

 protected:
  void propertiesChanged() override;

 private:
  Picture picture_;
  bool stretch_ = false;
  bool proportional_ = false;
  bool center_ = false;
  bool ownTransparentColor_ = false;
  TColor transparentColorValue_ = clWhite;
  int tolerance_ = 24;
};

}  // namespace ui
