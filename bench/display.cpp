// Time of one ServerGFX::Display of a screen holding one element that draws a
// 512 x 512 picture with PutImage, under SDL's dummy video driver. The refresh
// thread redraws every 10 ms, so a redraw has to stay well below that.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "core/GImage.h"
#include "core/ZConsole.h"
#include "mui/ServerGFX.h"
#include "mui/UIElement.h"
#include "mui/UIScreen.h"

namespace {

const unsigned int kPictureSize = 512;
GImage* picture = nullptr;

bool DrawPicture(void* owner) {
  UIElement* element = static_cast<UIElement*>(owner);
  return ServerGFX::PutImage(picture, element->GetX(), element->GetY());
}

bool OpenScreen() {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  ZConsole::SetInfo(false);
  if (!ServerGFX::Init(600, 400, 16, false)) return false;
  picture = new GImage();
  picture->SetDimensions(kPictureSize, kPictureSize);
  for (unsigned int y = 0; y < kPictureSize; y++) {
    for (unsigned int x = 0; x < kPictureSize; x++) picture->SetPixel(x, y, MakeColor4(x, y, x ^ y, 0));
  }
  UIScreen* screen = UIScreen::CreateScreen_Standard();
  UIElement* element = UIElement::CreateBasicElement(DrawPicture, nullptr);
  element->SetPosition(44, 0);
  element->SetDimension(kPictureSize, kPictureSize);
  screen->AddElement(element);
  return ServerGFX::SetUIScreen(screen);
}

void Display512(benchmark::State& state) {
  static const bool ready = OpenScreen();
  if (!ready) {
    state.SkipWithError("no video mode under the dummy driver");
    return;
  }
  for (auto _ : state) ServerGFX::Display();
}
BENCHMARK(Display512)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
