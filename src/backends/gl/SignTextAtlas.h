#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/ui/UiDrawList.h"

namespace nh {

class UiFont;

// The lettering of the world's signs (shop names, a parked truck's sign): each text set once in
// the UI's font into a coverage image of its own rows, for the renderer to draw on a sign's face.
class SignTextAtlas {
 public:
  // Pixels from the top of a line of letters to the bottom.
  static constexpr int kLinePx = 40;

  // Where a text lies in the image, 0..1 of its width and height, and its shape.
  struct Entry {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float aspect = 1;  // width over height of the text's box
  };

  SignTextAtlas();
  ~SignTextAtlas();
  SignTextAtlas(const SignTextAtlas&) = delete;
  SignTextAtlas& operator=(const SignTextAtlas&) = delete;

  // Reads the font (its bold face when one lies beside it, "NAME-Bold.ttf"); "" when it loaded,
  // else what is wrong (then no text is set).
  std::string load(const std::string& fontPath);
  // The text's place, setting it on first use; none for an empty text or without a font.
  const Entry* find(const std::string& text);
  // The coverage image (one byte a pixel); its revision grows whenever a text is added.
  const UiAtlas& image() const { return image_; }

 private:
  std::unique_ptr<UiFont> font_;
  std::map<std::string, Entry> entries_;
  UiAtlas image_;
  int rows_ = 0;  // lines of letters set so far (a fixed number fit)
};

}  // namespace nh
