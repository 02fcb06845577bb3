#include "mui/GFXAux.h"

#include "core/GImage.h"

GImage* gDefaultTileset[kGFXTilesetSize] = {};
GImage* gStairsset[4] = {};
GImage* gArrow[2] = {};
GImage* gArrowMask[2] = {};
GImage* gSpots[kGFXCategories] = {};
GImage* gSpotMask = nullptr;
GImage* gFloorDecorations[16] = {};

const uint32_t VRKX_Colors_iDMDBColorMark[kGFXCategories][3] = {
    {192, 192, 192}, {0, 128, 255}, {192, 128, 192}, {128, 128, 128},
    {220, 0, 0},     {255, 255, 255}, {220, 128, 0}, {255, 192, 128},
    {0, 0, 255},     {255, 255, 0},   {0, 255, 0},   {255, 0, 0},
    {0, 255, 0},     {0, 255, 255},   {255, 255, 192}, {255, 64, 255}};

// The names keep the data directory's '\'; the file layer turns it into '/'.
// Both pictures hold the picture in their left square and its mask in the
// right one.
const char* const kGFXArrowFile = "vrkdata\\arrow.bmp";
const char* const kGFXSpotFile = "vrkdata\\spot.bmp";

namespace {

const int kArrowSize = 16;
const int kSpotSize = 8;
const int kTile = 16;
const int kDefaultTiles = 14;

// Set once a table is filled; a missing file is never tried again.
bool _GFXAux_bStairsArrow = false;
bool _GFXAux_bTinySpots = false;
bool _GFXAux_bDefaultTileset = false;

unsigned long Colour(unsigned int r, unsigned int g, unsigned int b) {
  return MakeColor4(r, g, b, 0);
}

// A white picture takes the colour; cut-outs of a missing picture stay empty.
void Tint(GImage* picture, unsigned int r, unsigned int g, unsigned int b) {
  picture->ColorFilter(0, 0, static_cast<int>(picture->GetWidth()),
                       static_cast<int>(picture->GetHeight()), Colour(r, g, b), 1.0f);
}

// The square of size n at column x of the source. A source smaller than the
// cut-out gives black where it ends.
GImage* Cut(const GImage* source, int x, int n) {
  return new GImage(source, tRectangleDef{x, 0, x + n, n});
}

struct tTileDrawing {
  uint8_t r, g, b;  // ground
  enum { kNone, kOuterFrame, kInnerFrame, kSquare } kind;
  uint8_t fr, fg, fb;  // frame or square
};

const tTileDrawing kDefaultTileDrawings[kDefaultTiles] = {
    {64, 64, 64, tTileDrawing::kNone, 0, 0, 0},            // wall
    {192, 192, 192, tTileDrawing::kNone, 0, 0, 0},         // floor
    {0, 0, 0, tTileDrawing::kOuterFrame, 192, 192, 192},   // open pit
    {128, 80, 16, tTileDrawing::kNone, 0, 0, 0},           // stairs
    {128, 128, 128, tTileDrawing::kNone, 0, 0, 0},         // door
    {0, 48, 240, tTileDrawing::kNone, 0, 0, 0},            // teleporter
    {224, 224, 0, tTileDrawing::kNone, 0, 0, 0},           // imaginary trick wall
    {112, 48, 112, tTileDrawing::kNone, 0, 0, 0},          // extern
    {144, 144, 32, tTileDrawing::kNone, 0, 0, 0},          // closed trick wall
    {208, 208, 96, tTileDrawing::kNone, 0, 0, 0},          // open trick wall
    {0, 0, 0, tTileDrawing::kInnerFrame, 224, 224, 0},     // hidden and imaginary pit
    {192, 192, 192, tTileDrawing::kInnerFrame, 32, 32, 32},  // hidden pit
    {192, 192, 192, tTileDrawing::kSquare, 224, 224, 0},   // imaginary pit
    {96, 96, 96, tTileDrawing::kOuterFrame, 192, 192, 192},  // closed pit
};

// A square frame inset pixels in from the edge; LineRect draws both ends.
void Frame(GImage* tile, int inset, unsigned long colour) {
  int a = inset, b = kTile - 1 - inset;
  tile->LineRect(colour, a, a, b, a);
  tile->LineRect(colour, b, a, b, b);
  tile->LineRect(colour, a, b, b, b);
  tile->LineRect(colour, a, a, a, b);
}

GImage* DrawDefaultTile(const tTileDrawing& d) {
  GImage* tile = new GImage();
  tile->SetDimensions(kTile, kTile);
  tile->Fill(Colour(d.r, d.g, d.b));
  unsigned long c = Colour(d.fr, d.fg, d.fb);
  switch (d.kind) {
    case tTileDrawing::kOuterFrame:
      Frame(tile, 0, c);
      break;
    case tTileDrawing::kInnerFrame:
      Frame(tile, 1, c);
      break;
    case tTileDrawing::kSquare:
      // FillRect leaves out its far edges: pixels 1 to 13.
      tile->FillRect(c, 1, 1, 14, 14);
      break;
    case tTileDrawing::kNone:
      break;
  }
  return tile;
}

}  // namespace

bool GFXAux_LoadStairsArrows() {
  if (_GFXAux_bStairsArrow) return false;
  const GImage source(kGFXArrowFile, IMGFORMAT_BMP);
  for (int i = 0; i < 2; i++) gArrowMask[i] = Cut(&source, kArrowSize, kArrowSize);
  for (int i = 0; i < 2; i++) gArrow[i] = Cut(&source, 0, kArrowSize);
  Tint(gArrow[0], 64, 255, 255);
  Tint(gArrow[1], 255, 32, 96);
  _GFXAux_bStairsArrow = true;
  return true;
}

bool GFXAux_LoadTinySpots() {
  if (_GFXAux_bTinySpots) return false;
  const GImage source(kGFXSpotFile, IMGFORMAT_BMP);
  gSpotMask = Cut(&source, kSpotSize, kSpotSize);
  for (int i = 0; i < kGFXCategories; i++) gSpots[i] = Cut(&source, 0, kSpotSize);
  for (int i = 0; i < kGFXCategories; i++) {
    const uint32_t* c = VRKX_Colors_iDMDBColorMark[i];
    Tint(gSpots[i], c[0], c[1], c[2]);
  }
  _GFXAux_bTinySpots = true;
  return true;
}

bool GFXAux_CheckDefaultTileset() {
  if (_GFXAux_bDefaultTileset) return true;
  for (int i = 0; i < kDefaultTiles; i++) {
    delete gDefaultTileset[i];
    gDefaultTileset[i] = DrawDefaultTile(kDefaultTileDrawings[i]);
  }
  _GFXAux_bDefaultTileset = true;
  return true;
}
