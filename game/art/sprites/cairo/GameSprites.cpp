// The game's sprite recipes, drawn with the engine's vector tools. Every drawing works in its
// sprite's canvas units; the book scales them to the requested pixels. Index: palette and
// shared strokes · cards · buttons · icons · bosses · marks and hand · panels and bars · the
// book.
#include "game/art/sprites/GameSprites.h"
#include "game/art/sprites/cairo/GameSpriteRecipes.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

#include "engine/ui/art/cairo/VectorArt.h"

using namespace engine::art;

namespace {

// --- palette and shared strokes --------------------------------------------------------------------

Rgb greyed(Rgb c) {
    // A brightness weighted towards green, on the 0 to 1 scale cairo uses: kGreen gives about
    // 0.54. Using it for all three channels drops the hue before the mix with grey.
    const double l = 0.3 * c.r + 0.59 * c.g + 0.11 * c.b;
    return mix({l, l, l}, hex(0x9CA3AF), 0.6);
}

// The palette: the monster kinds' colours and the colours of the other card kinds.
constexpr Rgb kBlue = hex(0x3B82F6), kGreen = hex(0x22C55E), kOrange = hex(0xF97316), kPurple = hex(0xA855F7),
              kRed = hex(0xEF4444);
constexpr Rgb kMultiply = hex(0xF59E0B), kAdd = hex(0x06B6D4), kUpgrade = hex(0xEC4899), kTransform = hex(0x84CC16),
              kAction = hex(0x1E3A8A);
constexpr Rgb kInk = hex(0x1F2937), kWhite = hex(0xFFFFFF), kGold = hex(0xFACC15), kGoldDark = hex(0xB45309),
              kGrey = hex(0x9CA3AF);

/// Fills the current path and strokes it with the dark outline every sprite shares.
void fillInk(cairo_t* cr, Rgb fill, double line = 5.0, double alpha = 1.0) {
    fillOutlined(cr, fill, kInk, line, alpha);
}

/// Bold text centred on (x, y) with the shared dark outline, for labels that are part of the art.
void label(cairo_t* cr, const char* text, double x, double y, double size, Rgb colour, double outline) {
    engine::art::label(cr, text, x, y, size, colour, kInk, outline);
}

// The look is a direction, with positive values to the right and down. A look of 1 moves the pupil
// by 0.3 r, so with its radius of 0.5 r it still ends at 0.8 r, inside the white. The small
// highlight follows the pupil, up and to its left.
void eye(cairo_t* cr, double x, double y, double r, double lookX = 0.0, double lookY = 0.0) {
    ellipse(cr, x, y, r, r * 1.15);
    fillInk(cr, kWhite, r * 0.22);
    circle(cr, x + lookX * r * 0.3, y + lookY * r * 0.3, r * 0.5);
    fill(cr, kInk);
    circle(cr, x + lookX * r * 0.3 - r * 0.18, y + lookY * r * 0.3 - r * 0.2, r * 0.16);
    fill(cr, kWhite);
}

void smile(cairo_t* cr, double x, double y, double w, double line) {
    cairo_new_path(cr);
    // Cairo's angles grow towards positive y, which is down, so 36° to 144° is the lower part of
    // the circle. With w = 14 the centre lies 7 above y and the mouth's lowest point 7 below it.
    cairo_arc(cr, x, y - w * 0.5, w, kPi * 0.2, kPi * 0.8);
    setSource(cr, kInk);
    cairo_set_line_width(cr, line);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// --- monster faces and the sheep (shared by cards and the catalogue) --------------------------------

enum class Kind { Blue, Green, Orange, Purple, Red };

Rgb kindColour(Kind k) {
    switch (k) {
        case Kind::Blue:
            return kBlue;
        case Kind::Green:
            return kGreen;
        case Kind::Orange:
            return kOrange;
        case Kind::Purple:
            return kPurple;
        case Kind::Red:
            return kRed;
    }
    // Reached only by a value outside the enumerators. A new kind needs its own case above, or it
    // would turn out blue.
    return kBlue;
}

/// A monster's face in a box of about 120 × 120 around (x, y); each kind has its own shape.
void monsterFace(cairo_t* cr, Kind kind, double x, double y) {
    const Rgb c = kindColour(kind);
    switch (kind) {
        case Kind::Blue:  // round and heavy, a shield plate under the chin
            circle(cr, x, y, 50);
            fillInk(cr, c);
            eye(cr, x - 18, y - 10, 11);
            eye(cr, x + 18, y - 10, 11);
            smile(cr, x, y + 12, 14, 4);
            // The plate comes after the body because it overlaps its edge: the circle ends at y +
            // 50, the plate's point at y + 54.
            cairo_new_path(cr);
            cairo_move_to(cr, x - 16, y + 28);
            cairo_line_to(cr, x + 16, y + 28);
            cairo_line_to(cr, x + 14, y + 44);
            cairo_line_to(cr, x, y + 54);
            cairo_line_to(cr, x - 14, y + 44);
            cairo_close_path(cr);
            fillInk(cr, hex(0xCBD5E1), 4);
            break;
        case Kind::Green:  // slim and tall, leaf spikes on top
            // The spikes stand 20 apart at the root and 22 apart at the tip, so they fan out
            // slightly. They are drawn before the body, whose ellipse reaches up to y - 50 and
            // covers the roots near the middle, at y - 40.
            for (int i = -1; i <= 1; ++i) {
                cairo_new_path(cr);
                cairo_move_to(cr, x + i * 20 - 10, y - 40);
                cairo_curve_to(cr, x + i * 26 - 12, y - 66, x + i * 26, y - 76, x + i * 22, y - 82);
                cairo_curve_to(cr, x + i * 22 + 10, y - 70, x + i * 20 + 14, y - 56, x + i * 20 + 10, y - 40);
                cairo_close_path(cr);
                fillInk(cr, hex(0x15803D), 4);
            }
            ellipse(cr, x, y + 4, 38, 54);
            fillInk(cr, c);
            eye(cr, x - 14, y - 8, 10);
            eye(cr, x + 14, y - 8, 10);
            smile(cr, x, y + 22, 10, 4);
            break;
        case Kind::Orange:  // wide shoulders, two curled horns
            // Multiplying the x offsets by -1 or 1 mirrors one path into both horns. They come
            // before the head so that its rounded box hides their open roots.
            for (int side : {-1, 1}) {
                cairo_new_path(cr);
                cairo_move_to(cr, x + side * 30, y - 30);
                cairo_curve_to(cr, x + side * 62, y - 40, x + side * 66, y - 74, x + side * 44, y - 78);
                cairo_curve_to(cr, x + side * 56, y - 62, x + side * 50, y - 50, x + side * 22, y - 40);
                cairo_close_path(cr);
                fillInk(cr, hex(0xFEF3C7), 4);
            }
            roundRect(cr, x - 56, y - 42, 112, 90, 38);
            fillInk(cr, c);
            // The opposite looks turn both pupils towards the nose, by 0.3 × 10 × 0.3 = 0.9 units
            // each.
            eye(cr, x - 20, y - 6, 10, 0.3, 0.2);
            eye(cr, x + 20, y - 6, 10, -0.3, 0.2);
            cairo_new_path(cr);  // frowning brows
            cairo_move_to(cr, x - 34, y - 24);
            cairo_line_to(cr, x - 10, y - 16);
            // A second move_to starts a new piece of the same path, so one stroke draws both brows
            // with no line between them.
            cairo_move_to(cr, x + 34, y - 24);
            cairo_line_to(cr, x + 10, y - 16);
            setSource(cr, kInk);
            cairo_set_line_width(cr, 5);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
            roundRect(cr, x - 16, y + 20, 32, 10, 5);
            fill(cr, kInk);
            break;
        case Kind::Purple:  // one big eye, a glowing crystal antenna
            // The stalk goes first: it ends at y - 42, just inside the body that starts at y - 44,
            // so the body hides its foot.
            cairo_new_path(cr);
            cairo_move_to(cr, x, y - 42);
            cairo_line_to(cr, x, y - 62);
            setSource(cr, kInk);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
            // The faint disc is the glow. It has to lie under the crystal, or it would tint the
            // crystal's fill and outline.
            circle(cr, x, y - 74, 16);
            fill(cr, hex(0x67E8F9), 0.35);
            cairo_new_path(cr);
            cairo_move_to(cr, x, y - 88);
            cairo_line_to(cr, x + 9, y - 74);
            cairo_line_to(cr, x, y - 60);
            cairo_line_to(cr, x - 9, y - 74);
            cairo_close_path(cr);
            fillInk(cr, hex(0x67E8F9), 3);
            circle(cr, x, y + 4, 48);
            fillInk(cr, c);
            eye(cr, x, y - 2, 24);
            smile(cr, x, y + 32, 10, 4);
            break;
        case Kind::Red:  // hunched under a hood, a potion flask at hand
            cairo_new_path(cr);
            cairo_move_to(cr, x - 52, y + 44);
            cairo_curve_to(cr, x - 58, y - 30, x - 30, y - 56, x + 6, y - 54);
            cairo_curve_to(cr, x + 44, y - 52, x + 56, y - 20, x + 50, y + 44);
            cairo_close_path(cr);
            fillInk(cr, c);
            eye(cr, x - 14, y - 6, 10, 0.2, 0.3);
            eye(cr, x + 16, y - 6, 10, 0.2, 0.3);
            smile(cr, x + 2, y + 20, 9, 4);
            // the flask
            roundRect(cr, x + 34, y + 8, 10, 14, 2);
            fillInk(cr, hex(0xE5E7EB), 3);
            // The bulb's top at y + 20 overlaps the neck's foot at y + 22, so drawing it second
            // joins the two without a gap.
            circle(cr, x + 39, y + 36, 16);
            fillInk(cr, hex(0x4ADE80), 4);
            circle(cr, x + 34, y + 31, 4);
            fill(cr, kWhite, 0.8);
            break;
    }
}

// Drawn around its own origin and scaled by s, reaching from about -62 at the ear to 55 at the
// wool. The save and restore pair keeps the move and scale from leaking into the caller's drawing.
void sheep(cairo_t* cr, double x, double y, double s) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    // The legs start at y 18, well inside the wool, which is drawn later and hides their tops.
    for (double lx : {-26.0, -10.0, 12.0, 28.0}) {
        roundRect(cr, lx - 5, 18, 10, 34, 4);
        fill(cr, kInk);
    }
    // Each row is a puff's centre x, centre y and radius.
    const double puffs[][3] = {{-34, 0, 22}, {-16, -16, 24}, {8, -18, 24}, {30, -4, 22},
                               {22, 16, 22}, {-4, 18, 24},   {-28, 16, 20}};
    // Outline first, then the wool on top, so the cloud reads as one shape.
    for (const auto& p : puffs) circle(cr, p[0], p[1], p[2] + 3);
    // The circles share one path, and cairo's default winding rule fills their overlaps solid.
    // Under the even-odd rule the overlaps would become holes, so the fill rule must be the
    // default one here.
    fill(cr, kInk);
    // The same circles again, 3 units smaller, leave a dark rim of 3 units around the whole cloud
    // and no lines inside it.
    for (const auto& p : puffs) circle(cr, p[0], p[1], p[2]);
    fill(cr, kWhite);
    circle(cr, -4, -2, 22);
    fill(cr, hex(0xF3F4F6));
    // the black face with ears, off to the left
    ellipse(cr, -54, -8, 8, 14);
    fill(cr, kInk);
    ellipse(cr, -42, 2, 17, 22);
    fill(cr, kInk);
    circle(cr, -48, -2, 4);
    circle(cr, -36, -2, 4);
    fill(cr, kWhite);
    // The tuft comes after the face because it overlaps it: the head starts at y -20 and the tuft
    // ends at y -18.
    circle(cr, -42, -30, 12);
    fill(cr, kWhite);
    cairo_restore(cr);
}

// The sword stands upright around its origin, with the tip at y -58 and the pommel ending at 55,
// so (x, y) is close to its middle. A positive angle turns it clockwise on the screen.
void sword(cairo_t* cr, double x, double y, double s, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, s, s);
    cairo_new_path(cr);
    cairo_move_to(cr, -7, 14);
    cairo_line_to(cr, -7, -46);
    cairo_line_to(cr, 0, -58);
    cairo_line_to(cr, 7, -46);
    cairo_line_to(cr, 7, 14);
    cairo_close_path(cr);
    fillInk(cr, hex(0xE5E7EB), 4);
    // A thin line down the blade, kept short of the tip and of the guard.
    cairo_new_path(cr);
    cairo_move_to(cr, 0, -50);
    cairo_line_to(cr, 0, 10);
    setSource(cr, hex(0x94A3B8));
    cairo_set_line_width(cr, 2.5);
    cairo_stroke(cr);
    // From here the parts cover each other's ends: the guard from y 12 hides the blade's foot at
    // 14, and the pommel from y 41 hides the end of the grip at 44.
    roundRect(cr, -20, 12, 40, 10, 4);
    fillInk(cr, kGold, 4);
    roundRect(cr, -5, 22, 10, 22, 3);
    fillInk(cr, hex(0x92400E), 4);
    circle(cr, 0, 48, 7);
    fillInk(cr, kGold, 4);
    cairo_restore(cr);
}

// --- cards (200 × 280) -----------------------------------------------------------------------------

void cardBackground(const Canvas& c, Rgb colour) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    // The shadow sits right of and below the body. On a 200 × 280 card the body spans x 4 to 194
    // and y 4 to 272, the shadow x 8 to 196 and y 12 to 278, so it shows at the right and bottom
    // edges.
    roundRect(cr, 8, 12, w - 12, h - 14, 26);
    fill(cr, {0, 0, 0}, 0.25);
    roundRect(cr, 4, 4, w - 10, h - 12, 26);
    verticalGradient(cr, 4, h - 8, lighter(colour, 0.3), darker(colour, 0.12));
    // Keeping the path lets the outline follow the same shape; a plain fill would clear it and
    // leave nothing to stroke.
    cairo_fill_preserve(cr);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    roundRect(cr, 16, 16, w - 34, h - 36, 18);
    setSource(cr, kWhite, 0.6);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // A faint gloss over the upper part: on a card 280 high it is (280 - 48) × 0.28 = 65 units
    // high. The card's own art is drawn later and lies over it.
    roundRect(cr, 22, 22, w - 46, (h - 48) * 0.28, 14);
    fill(cr, kWhite, 0.14);
}

void upArrow(cairo_t* cr, double x, double y, double s) {
    cairo_new_path(cr);
    cairo_move_to(cr, x, y - s);
    cairo_line_to(cr, x + s * 0.85, y);
    cairo_line_to(cr, x + s * 0.35, y);
    cairo_line_to(cr, x + s * 0.35, y + s);
    cairo_line_to(cr, x - s * 0.35, y + s);
    cairo_line_to(cr, x - s * 0.35, y);
    cairo_line_to(cr, x - s * 0.85, y);
    cairo_close_path(cr);
    fillInk(cr, hex(0xFDE047), 5);
}

// Only the background follows the sprite's variant; the face keeps its kind's colour. The face
// sits 10 units below the medallion's centre, since spikes, horns and the antenna rise high above
// it: the purple crystal's tip reaches y 138 - 88 = 50, just over the medallion's top at 54.
void colourCard(const Canvas& c, Kind kind) {
    cardBackground(c, c.main(kindColour(kind)));
    circle(c.cr, 100, 128, 74);
    fillInk(c.cr, hex(0xFFFBEB), 5);
    monsterFace(c.cr, kind, 100, 138);
    // With s = 30 the arrow spans y 192 to 252 and x 126.5 to 177.5, so it stays inside the white
    // inner frame, which ends at x 182 and y 260.
    upArrow(c.cr, 152, 222, 30);
}

/// Small monster silhouette used by the cloning cards.
void blob(cairo_t* cr, double x, double y, double s, double alpha) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    ellipse(cr, 0, 0, 20, 22);
    setSource(cr, kWhite, alpha);
    cairo_fill_preserve(cr);
    setSource(cr, kInk, alpha);
    // Stroked while the scale is still set, so the outline scales with the figure: 3.6 units at s
    // = 0.9 and 4.4 at s = 1.1.
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circle(cr, -7, -4, 4);
    circle(cr, 7, -4, 4);
    fill(cr, kInk, alpha);
    cairo_restore(cr);
}

void multiplyCard(const Canvas& c) {
    cardBackground(c, c.main(kMultiply));
    // three of a kind at the top: the value ("x3") is the UI's text in the middle
    blob(c.cr, 62, 64, 0.9, 0.9);
    blob(c.cr, 138, 64, 0.9, 0.9);
    // The middle figure is larger and drawn last, so it stands in front: its left edge at 78
    // overlaps the left figure's right edge at 80.
    blob(c.cr, 100, 58, 1.1, 1.0);
    // A darkened window behind the UI's text, x 34 to 166 and y 100 to 210. addCard has the same
    // one, so both values have the same place; move them together.
    roundRect(c.cr, 34, 100, 132, 110, 24);
    fill(c.cr, kInk, 0.18);
}

void addCard(const Canvas& c) {
    cardBackground(c, c.main(kAdd));
    blob(c.cr, 84, 62, 1.1, 1.0);
    circle(c.cr, 126, 54, 18);
    fillInk(c.cr, kGreen, 4);
    // The plus is two lines of 20 units that cross at the badge's centre, (126, 54).
    cairo_new_path(c.cr);
    cairo_move_to(c.cr, 126, 44);
    cairo_line_to(c.cr, 126, 64);
    cairo_move_to(c.cr, 116, 54);
    cairo_line_to(c.cr, 136, 54);
    setSource(c.cr, kWhite);
    cairo_set_line_width(c.cr, 5);
    cairo_stroke(c.cr);
    roundRect(c.cr, 34, 100, 132, 110, 24);
    fill(c.cr, kInk, 0.18);
}

void upgradeCard(const Canvas& c) {
    cardBackground(c, c.main(kUpgrade));
    heart(c.cr, 78, 112, 40);
    fillInk(c.cr, hex(0xEF4444), 5);
    ellipse(c.cr, 62, 96, 8, 6);
    fill(c.cr, kWhite, 0.7);
    // Turned by 0.5 radians, about 29°, the tip leans right and ends near (160, 53), which keeps
    // the sword within the card's frame and the blade clear of the heart.
    sword(c.cr, 128, 112, 1.15, 0.5);
}

void transformCard(const Canvas& c) {
    cardBackground(c, c.main(kTransform));
    // At 1.35 the sheep spans about x 22 to 180, nearly the whole width inside the inner frame (16
    // to 182). A larger scale would run over the frame.
    sheep(c.cr, 106, 132, 1.35);
}

void actionCard(const Canvas& c) {
    cardBackground(c, c.main(kAction));
    cairo_t* cr = c.cr;
    // The glow fades to full transparency at radius 90, the radius of the circle it fills, so no
    // rim shows. Enlarge both together.
    cairo_pattern_t* glow = cairo_pattern_create_radial(100, 132, 10, 100, 132, 90);
    cairo_pattern_add_color_stop_rgba(glow, 0, 0.55, 0.9, 1.0, 0.7);
    cairo_pattern_add_color_stop_rgba(glow, 1, 0.55, 0.9, 1.0, 0.0);
    cairo_set_source(cr, glow);
    circle(cr, 100, 132, 90);
    cairo_fill(cr);
    // The context holds its own reference to the pattern it uses as source, so this gives up only
    // the one taken at creation. Without it each drawing would leak a pattern.
    cairo_pattern_destroy(glow);
    bolt(cr, 100, 132, 82);
    fillInk(cr, hex(0xFEF9C3), 6);
    // The bolt's path is built again for a thin bright line that runs along the middle of the
    // 6-unit outline.
    bolt(cr, 100, 132, 82);
    setSource(cr, hex(0x67E8F9));
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
}

// --- buttons (400 × 160, stretch) ----------------------------------------------------------------

enum class Press { Normal, Pressed, Disabled };

void button(const Canvas& c, Rgb colour, Press state) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    // The corner grows with the height, 51 units at 160, but stops at half the width so that a
    // narrow button's corners cannot cross.
    const double r = std::min(h * 0.32, w / 2);
    // The colour is greyed before anything is drawn, so base, face and outline order stay the same
    // for a disabled button and only the hue goes.
    if (state == Press::Disabled) colour = greyed(colour);
    // Pressing slides the face down without resizing it. At h = 160 the normal face spans y 4 to
    // 142 and the pressed one 14 to 152, 138 high in both. Lip and top must change by the same 10
    // units to keep that.
    const double lip = state == Press::Pressed ? 4 : 14;
    const double top = state == Press::Pressed ? 14 : 4;
    // The dark base stays put in all three states; the part of it left showing below the face
    // gives the button its thickness.
    roundRect(cr, 4, 8, w - 8, h - 12, r);
    fillInk(cr, darker(colour, 0.35), 5);
    roundRect(cr, 4, top, w - 8, h - 8 - lip - (top - 4), r);
    const Rgb face = state == Press::Pressed ? darker(colour, 0.1) : colour;
    verticalGradient(cr, top, h - lip, lighter(face, 0.22), face);
    cairo_fill_preserve(cr);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    // A disabled button gets no gloss, which sets it apart together with the grey. On the others
    // the gloss is inset by half a corner radius at each side.
    if (state != Press::Disabled) {
        roundRect(cr, 4 + r * 0.5, top + 8, w - 8 - r, (h - lip - top) * 0.3, r * 0.4);
        fill(cr, kWhite, state == Press::Pressed ? 0.12 : 0.25);
    }
}

// --- icons (128 × 128) ---------------------------------------------------------------------------

void coin(const Canvas& c) {
    cairo_t* cr = c.cr;
    // The dark disc is the coin's edge: it ends at y 122 and the face at 114, so 8 units of it
    // show below.
    circle(cr, 64, 68, 54);
    fillInk(cr, kGoldDark, 6);
    circle(cr, 64, 62, 52);
    fillInk(cr, kGold, 6);
    circle(cr, 64, 62, 38);
    setSource(cr, hex(0xFDE68A));
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
    star(cr, 64, 64, 26, 11, 5);
    fill(cr, hex(0xEAB308));
    ellipse(cr, 44, 38, 10, 6);
    fill(cr, kWhite, 0.6);
}

void video(const Canvas& c) {
    cairo_t* cr = c.cr;
    roundRect(cr, 8, 24, 112, 82, 20);
    fillInk(cr, hex(0xEF4444), 6);
    cairo_new_path(cr);
    // The triangle's centre of mass is at (62, 65), level with the box's middle, so it looks
    // centred although its corners reach further right than left.
    cairo_move_to(cr, 50, 44);
    cairo_line_to(cr, 86, 65);
    cairo_line_to(cr, 50, 86);
    cairo_close_path(cr);
    fill(cr, kWhite);
    roundRect(cr, 18, 30, 92, 18, 8);
    fill(cr, kWhite, 0.18);
}

void gear(const Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_new_path(cr);
    const int teeth = 8;
    // Four points make one tooth: two at radius 58, then two at 44 for the gap. That is 32 points,
    // 11.25° apart, with the first at the top.
    for (int i = 0; i < teeth * 4; ++i) {
        const double a = i * 2 * kPi / (teeth * 4) - kPi / 2;
        const double r = (i % 4 == 0 || i % 4 == 1) ? 58 : 44;
        // The path is empty at first, and cairo treats line_to without a current point as move_to,
        // so the loop needs no special first step.
        cairo_line_to(cr, 64 + r * std::cos(a), 64 + r * std::sin(a));
    }
    cairo_close_path(cr);
    circle(cr, 64, 64, 18);
    // The hole's circle is a second piece of the gear's path. Even-odd leaves it open whichever
    // way the circle runs, so the background shows through.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillInk(cr, hex(0xE5E7EB), 6);
    // The fill rule is part of the context's state, so it is put back for later drawings that need
    // overlapping shapes filled solid.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void catalogue(const Canvas& c) {
    cairo_t* cr = c.cr;
    // Each tile turns around its own centre, so the move comes before the rotation, and the
    // restore in between keeps the second tile from inheriting the first one's tilt. The second is
    // drawn over the first.
    cairo_save(cr);
    cairo_translate(cr, 52, 66);
    cairo_rotate(cr, -0.22);
    roundRect(cr, -30, -42, 60, 84, 10);
    fillInk(cr, kBlue, 5);
    cairo_restore(cr);
    cairo_save(cr);
    cairo_translate(cr, 76, 64);
    cairo_rotate(cr, 0.16);
    roundRect(cr, -30, -42, 60, 84, 10);
    fillInk(cr, kOrange, 5);
    star(cr, 0, 0, 20, 9, 5);
    fill(cr, kWhite);
    cairo_restore(cr);
}

// Drawn from back to front around the fist's own origin: hand, fingers, thumb, band. Each part's
// outline covers the edge of the one before it, so the order makes the hand look closed.
void fist(cairo_t* cr, double x, double y, double s) {
    const Rgb skin = hex(0xFDBA74);
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, s, s);
    roundRect(cr, -22, -4, 44, 40, 10);  // back of the hand
    fillInk(cr, skin, 4);
    for (int i = 0; i < 4; ++i) {  // curled fingers
        // The fingers are 13 wide and stand 12 apart, so neighbours overlap by one unit and their
        // outlines merge into a single line.
        roundRect(cr, -24 + i * 12, -22, 13, 24, 6);
        fillInk(cr, skin, 4);
    }
    roundRect(cr, -30, -2, 30, 13, 6);  // thumb across
    fillInk(cr, lighter(skin, 0.15), 4);
    roundRect(cr, -14, 34, 28, 14, 4);  // wrist band
    fillInk(cr, kRed, 4);
    cairo_restore(cr);
}

void power(const Canvas& c) {
    heart(c.cr, 48, 76, 34);
    fillInk(c.cr, hex(0xEF4444), 6);
    ellipse(c.cr, 36, 64, 7, 5);
    fill(c.cr, kWhite, 0.7);
    // The fist comes after the heart and covers its upper right side.
    fist(c.cr, 86, 52, 1.05);
}

void lock(const Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_new_path(cr);
    // With y pointing down, the half turn from kPi to 2 kPi runs over the top, from (36, 54) to
    // (92, 54). The line after it adds the right leg.
    cairo_arc(cr, 64, 54, 28, kPi, 2 * kPi);
    cairo_line_to(cr, 92, 64);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 20);
    // Ink 20 wide, then steel 10 wide along the same path, leaves 5 units of outline on each side.
    // The path must be preserved for the second stroke.
    cairo_stroke_preserve(cr);
    setSource(cr, hex(0xCBD5E1));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // The left leg is a path of its own, since the arc begins at its upper end and runs the other
    // way.
    cairo_new_path(cr);
    cairo_move_to(cr, 36, 54);
    cairo_line_to(cr, 36, 64);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 20);
    cairo_stroke_preserve(cr);
    setSource(cr, hex(0xCBD5E1));
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
    // The body is drawn after the shackle and starts at y 58, so it hides the legs' ends at y 64.
    roundRect(cr, 22, 58, 84, 60, 12);
    fillInk(cr, kGold, 6);
    circle(cr, 64, 82, 9);
    fill(cr, kInk);
    roundRect(cr, 60, 84, 8, 20, 3);
    fill(cr, kInk);
}

void retry(const Canvas& c) {
    cairo_t* cr = c.cr;
    cairo_new_path(cr);
    // The arc runs from -63° to 261°, which is 324° of the circle and leaves a gap of 36° around
    // the top.
    cairo_arc(cr, 64, 66, 36, -kPi * 0.35, kPi * 1.45);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 24);
    cairo_stroke_preserve(cr);
    setSource(cr, kWhite);
    cairo_set_line_width(cr, 13);
    cairo_stroke(cr);
    // The arc's starting point, about (80, 34). The head is placed relative to it, so it follows
    // when the start angle changes in both places.
    const double ax = 64 + 36 * std::cos(-kPi * 0.35), ay = 66 + 36 * std::sin(-kPi * 0.35);
    cairo_new_path(cr);
    cairo_move_to(cr, ax + 22, ay - 8);
    cairo_line_to(cr, ax - 2, ay + 26);
    // This is the arrow's tip, near (64, 22): it points into the gap, so the arrow turns
    // anticlockwise. The head is drawn last and covers the arc's blunt end.
    cairo_line_to(cr, ax - 16, ay - 12);
    cairo_close_path(cr);
    fillInk(cr, kWhite, 5);
}

void closeMark(const Canvas& c) {
    cairo_t* cr = c.cr;
    circle(cr, 64, 64, 54);
    fillInk(cr, kRed, 6);
    cairo_new_path(cr);
    cairo_move_to(cr, 42, 42);
    cairo_line_to(cr, 86, 86);
    cairo_move_to(cr, 86, 42);
    cairo_line_to(cr, 42, 86);
    setSource(cr, kWhite);
    cairo_set_line_width(cr, 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
}

// The slash for the "off" icons, to be called last so that it lies over the icon. Its coordinates
// are fixed for a 128 × 128 canvas, and the two strokes leave 4.5 units of ink on each side of the
// red.
void crossOut(cairo_t* cr) {
    cairo_new_path(cr);
    cairo_move_to(cr, 20, 108);
    cairo_line_to(cr, 108, 20);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 18);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setSource(cr, kRed);
    cairo_set_line_width(cr, 9);
    cairo_stroke(cr);
}

void speaker(const Canvas& c, bool on) {
    cairo_t* cr = c.cr;
    cairo_new_path(cr);
    cairo_move_to(cr, 18, 48);
    cairo_line_to(cr, 40, 48);
    cairo_line_to(cr, 66, 24);
    cairo_line_to(cr, 66, 104);
    cairo_line_to(cr, 40, 80);
    cairo_line_to(cr, 18, 80);
    cairo_close_path(cr);
    fillInk(cr, kWhite, 6);
    if (on) {
        // Two sound waves around the same centre, each 54° up and down from the horizontal. With
        // its ink the outer one reaches x 68 + 40 + 7 = 115, inside the canvas.
        for (double r : {22.0, 40.0}) {
            cairo_new_path(cr);
            cairo_arc(cr, 68, 64, r, -kPi * 0.3, kPi * 0.3);
            setSource(cr, kInk);
            cairo_set_line_width(cr, 14);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke_preserve(cr);
            setSource(cr, kWhite);
            cairo_set_line_width(cr, 6);
            cairo_stroke(cr);
        }
    } else {
        crossOut(cr);
    }
}

void vibration(const Canvas& c, bool on) {
    cairo_t* cr = c.cr;
    roundRect(cr, 42, 16, 44, 96, 10);
    fillInk(cr, kWhite, 6);
    roundRect(cr, 50, 28, 28, 64, 4);
    fill(cr, hex(0x93C5FD));
    if (on) {
        for (int side : {-1, 1}) {
            cairo_new_path(cr);
            // The zigzags start at x 30 and 98, outside the phone's sides at 42 and 86. The side
            // factor mirrors every x offset, so both bend away from the phone.
            const double x = 64 + side * 34;
            cairo_move_to(cr, x, 38);
            cairo_line_to(cr, x + side * 8, 50);
            cairo_line_to(cr, x - side * 2, 64);
            cairo_line_to(cr, x + side * 8, 78);
            cairo_line_to(cr, x, 90);
            setSource(cr, kInk);
            cairo_set_line_width(cr, 12);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
            cairo_stroke_preserve(cr);
            setSource(cr, kWhite);
            cairo_set_line_width(cr, 5);
            cairo_stroke(cr);
        }
    } else {
        crossOut(cr);
    }
}

// --- boss portraits (256 × 256) --------------------------------------------------------------------

void portraitBackdrop(cairo_t* cr, Rgb colour) {
    circle(cr, 128, 128, 120);
    // The light inner circle is centred 28 units above the outer one, so the backdrop looks lit
    // from above. The outer radius of 124 lies just beyond the disc's 120.
    cairo_pattern_t* p = cairo_pattern_create_radial(128, 100, 20, 128, 128, 124);
    const Rgb in = lighter(colour, 0.25), out = darker(colour, 0.3);
    cairo_pattern_add_color_stop_rgb(p, 0, in.r, in.g, in.b);
    cairo_pattern_add_color_stop_rgb(p, 1, out.r, out.g, out.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    circle(cr, 128, 128, 110);
    setSource(cr, kWhite, 0.35);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
}

// Draw this after the surface the eye lies on: the halo is transparent at its rim, 2.6 r from the
// centre, and spills over what is already there. For r = 10 it reaches 26 units.
void glowEye(cairo_t* cr, double x, double y, double r, Rgb colour) {
    cairo_pattern_t* p = cairo_pattern_create_radial(x, y, 0, x, y, r * 2.6);
    cairo_pattern_add_color_stop_rgba(p, 0, colour.r, colour.g, colour.b, 0.8);
    cairo_pattern_add_color_stop_rgba(p, 1, colour.r, colour.g, colour.b, 0.0);
    cairo_set_source(cr, p);
    circle(cr, x, y, r * 2.6);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    circle(cr, x, y, r);
    fillInk(cr, colour, 3);
    circle(cr, x - r * 0.3, y - r * 0.3, r * 0.3);
    fill(cr, kWhite);
}

/// Clipped to the portrait's circle, so big fists and shoulders run off its edge.
void clipPortrait(cairo_t* cr) {
    // The border is 8 wide around radius 120, so its inner edge is at 116. Clipping there keeps
    // the figures from painting over it.
    circle(cr, 128, 128, 116);
    // A clip can only shrink what is already allowed; restoring the state widens it again. Callers
    // therefore save before this call and restore when the figure is done.
    cairo_clip(cr);
}

void brontle(const Canvas& c) {  // a stone golem with huge fists
    cairo_t* cr = c.cr;
    const Rgb stone = hex(0xA8A29E), dark = hex(0x78716C);
    portraitBackdrop(cr, hex(0x475569));
    cairo_save(cr);
    clipPortrait(cr);
    roundRect(cr, 40, 150, 176, 140, 40);  // shoulders
    fillInk(cr, dark, 6);
    cairo_new_path(cr);  // a blocky, uneven head
    // The corners in clockwise order from the upper left. Their uneven spacing is what makes the
    // head look hewn.
    const double head[][2] = {{78, 70}, {112, 52}, {156, 56}, {184, 80}, {188, 140}, {170, 176}, {90, 180}, {68, 146}};
    for (const auto& p : head) cairo_line_to(cr, p[0], p[1]);
    cairo_close_path(cr);
    fillInk(cr, stone, 7);
    cairo_new_path(cr);  // cracks
    cairo_move_to(cr, 120, 54);
    cairo_line_to(cr, 112, 76);
    cairo_line_to(cr, 124, 90);
    cairo_move_to(cr, 176, 120);
    cairo_line_to(cr, 160, 132);
    cairo_line_to(cr, 166, 150);
    setSource(cr, darker(stone, 0.45));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    // The brow lies under the eyes, so their halos, drawn next, light it up.
    roundRect(cr, 84, 96, 92, 18, 6);  // heavy brow
    fill(cr, dark);
    glowEye(cr, 108, 124, 10, hex(0xFDE047));
    glowEye(cr, 152, 124, 10, hex(0xFDE047));
    roundRect(cr, 104, 150, 52, 10, 4);
    fill(cr, darker(stone, 0.5));
    // The clip cuts the outer parts off: at y 206 the portrait's circle begins near x 42, while
    // the left fist reaches from 6 to 86.
    for (double fx : {46.0, 210.0}) {  // the fists
        circle(cr, fx, 206, 40);
        fillInk(cr, stone, 7);
        // Three lines at y 176, 190 and 204 divide the fist into fingers.
        for (int k = -1; k <= 1; ++k) {
            cairo_new_path(cr);
            cairo_move_to(cr, fx - 20, 190 + k * 14);
            cairo_line_to(cr, fx + 20, 190 + k * 14);
            setSource(cr, darker(stone, 0.4));
            cairo_set_line_width(cr, 4);
            cairo_stroke(cr);
        }
    }
    cairo_restore(cr);
}

void vesk(const Canvas& c) {  // a lean clawed beast
    cairo_t* cr = c.cr;
    const Rgb hide = hex(0x0F766E);
    portraitBackdrop(cr, hex(0x3B0764));
    cairo_save(cr);
    clipPortrait(cr);
    // Its centre is near the portrait's lower edge, so the clip leaves only the upper part, which
    // reads as shoulders.
    ellipse(cr, 128, 250, 60, 70);  // narrow shoulders
    fillInk(cr, darker(hide, 0.2), 6);
    // The ears come before the head so that the skull covers their inner corners at y 84.
    for (int side : {-1, 1}) {  // tall ears
        cairo_new_path(cr);
        cairo_move_to(cr, 128 + side * 26, 84);
        cairo_line_to(cr, 128 + side * 66, 22);
        cairo_line_to(cr, 128 + side * 56, 104);
        cairo_close_path(cr);
        fillInk(cr, hide, 6);
    }
    cairo_new_path(cr);  // long, narrow head
    cairo_move_to(cr, 80, 90);
    cairo_curve_to(cr, 90, 60, 166, 60, 176, 90);
    cairo_curve_to(cr, 178, 140, 150, 196, 128, 208);
    cairo_curve_to(cr, 106, 196, 78, 140, 80, 90);
    cairo_close_path(cr);
    fillInk(cr, hide, 7);
    for (int side : {-1, 1}) {  // slit eyes
        // Each eye gets its own moved and turned frame, so the slit pupil tilts with the eye. The
        // side factor mirrors both position and angle, and the restore keeps the right eye from
        // adding to the left one's turn.
        cairo_save(cr);
        cairo_translate(cr, 128 + side * 24, 118);
        cairo_rotate(cr, side * 0.35);
        ellipse(cr, 0, 0, 14, 8);
        fillInk(cr, hex(0xBEF264), 3);
        ellipse(cr, 0, 0, 2.5, 7);
        fill(cr, kInk);
        cairo_restore(cr);
    }
    cairo_new_path(cr);  // a thin, wide mouth
    cairo_move_to(cr, 108, 168);
    cairo_curve_to(cr, 120, 176, 136, 176, 148, 168);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 5);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    for (int side : {-1, 1}) {  // fangs
        cairo_new_path(cr);
        cairo_move_to(cr, 128 + side * 7, 172);
        cairo_line_to(cr, 128 + side * 15, 171);
        cairo_line_to(cr, 128 + side * 11, 188);
        cairo_close_path(cr);
        fillInk(cr, kWhite, 3);
    }
    for (int side : {-1, 1})  // raised claws
        for (int k = 0; k < 3; ++k) {
            cairo_new_path(cr);
            // The claws stand 16 apart and rise 6 with each step outwards. The outermost tip lands
            // at 114 across and 20 down from the centre, a distance of 115.7, just inside the
            // clip's 116; a wider spread would cut it off.
            const double bx = 128 + side * (64 + k * 16), by = 210 - k * 6;
            cairo_move_to(cr, bx - 6, by);
            cairo_curve_to(cr, bx - 6, by - 30, bx + side * 10, by - 44, bx + side * 18, by - 50);
            cairo_curve_to(cr, bx + side * 10, by - 30, bx + 8, by - 16, bx + 6, by);
            cairo_close_path(cr);
            fillInk(cr, hex(0xF5F5F4), 4);
        }
    cairo_restore(cr);
}

void pellow(const Canvas& c) {  // an armoured round brute
    cairo_t* cr = c.cr;
    const Rgb body = hex(0xB45309), steel = hex(0x94A3B8);
    portraitBackdrop(cr, hex(0x7C2D12));
    cairo_save(cr);
    clipPortrait(cr);
    // The body reaches y 266, beyond the canvas, and the clip trims it to the portrait's circle.
    circle(cr, 128, 170, 96);  // the round body
    fillInk(cr, body, 7);
    roundRect(cr, 64, 176, 128, 56, 18);  // chest plate
    fillInk(cr, steel, 6);
    for (double rx : {80.0, 176.0}) {
        circle(cr, rx, 192, 5);
        fill(cr, kInk);
    }
    cairo_new_path(cr);  // helmet
    // The half circle over the top forms the dome from x 66 to 190, and the two lines add a
    // straight rim 14 units high.
    cairo_arc(cr, 128, 118, 62, kPi, 2 * kPi);
    cairo_line_to(cr, 190, 132);
    cairo_line_to(cr, 66, 132);
    cairo_close_path(cr);
    fillInk(cr, steel, 7);
    cairo_new_path(cr);  // crest
    // The crest's foot is on the dome's top, y 56, and it is drawn after the helmet so that the
    // two join.
    cairo_move_to(cr, 128, 56);
    cairo_line_to(cr, 128, 30);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 14);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke_preserve(cr);
    setSource(cr, kRed);
    cairo_set_line_width(cr, 7);
    cairo_stroke(cr);
    roundRect(cr, 80, 104, 96, 20, 8);  // visor slit with glowing eyes
    fill(cr, kInk);
    // A radius of 6 gives a halo of 15.6, more than half the 20-unit slit's height, so the light
    // spills onto the helmet above and below.
    glowEye(cr, 108, 114, 6, hex(0xF87171));
    glowEye(cr, 148, 114, 6, hex(0xF87171));
    for (double rx : {76.0, 180.0}) {
        circle(cr, rx, 124, 5);
        fill(cr, kInk);
    }
    cairo_restore(cr);
}

// --- marks, hand ---------------------------------------------------------------------------------

void progressDone(const Canvas& c) {
    cairo_t* cr = c.cr;
    circle(cr, 32, 32, 27);
    fillInk(cr, kGreen, 5);
    cairo_new_path(cr);
    cairo_move_to(cr, 19, 33);
    cairo_line_to(cr, 28, 42);
    cairo_line_to(cr, 45, 23);
    setSource(cr, kWhite);
    cairo_set_line_width(cr, 7);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    // Without round joins the tick's bend would end in a sharp corner, unlike its round ends.
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void progressTodo(const Canvas& c) {
    cairo_t* cr = c.cr;
    circle(cr, 32, 32, 26);
    setSource(cr, hex(0xE5E7EB));
    cairo_fill_preserve(cr);
    // A grey outline in place of the shared dark one makes an open step look paler than a finished
    // one.
    setSource(cr, hex(0x6B7280));
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    circle(cr, 32, 32, 7);
    fill(cr, kGrey);
}

void hand(const Canvas& c) {  // a gloved hand pointing up; the fingertip is at the top centre
    cairo_t* cr = c.cr;
    const Rgb glove = kWhite;
    cairo_save(cr);
    // Half of the 160-unit canvas, so x = 0 is the middle from here on and the offsets below are
    // to its left and right.
    cairo_translate(cr, 80, 0);
    cairo_new_path(cr);  // palm and back of the hand
    cairo_move_to(cr, -24, 92);
    cairo_line_to(cr, -24, 150);
    cairo_curve_to(cr, -24, 176, -2, 184, 18, 184);
    cairo_curve_to(cr, 42, 184, 56, 170, 56, 146);
    cairo_line_to(cr, 56, 92);
    cairo_close_path(cr);
    fillInk(cr, glove, 6);
    for (int i = 0; i < 3; ++i) {  // folded fingers, knuckles to the right
        // Fingers 28 high at steps of 24 overlap by 4 units, and each is 3 narrower than the one
        // above: 54, 51, 48.
        roundRect(cr, 4, 84 + i * 24, 54 - i * 3, 28, 14);
        fillInk(cr, glove, 6);
    }
    // Drawn after the folded fingers to cover their left ends, which start at x 4 while this one
    // reaches to 16.
    roundRect(cr, -20, 6, 36, 124, 18);  // index finger
    fillInk(cr, glove, 6);
    // The nested state turns the thumb around its own point; restoring it returns to the hand's
    // frame for the cuff.
    cairo_save(cr);  // thumb, folded across the palm
    cairo_translate(cr, -20, 132);
    cairo_rotate(cr, -0.9);
    roundRect(cr, -14, -34, 28, 62, 14);
    fillInk(cr, glove, 6);
    cairo_restore(cr);
    // The cuff comes last and covers the hand's lower end: it spans y 170 to 194 and the palm ends
    // at 184.
    roundRect(cr, -26, 170, 84, 24, 8);  // cuff
    fillInk(cr, hex(0x60A5FA), 6);
    cairo_restore(cr);
}

// --- panels and bars (stretch) -------------------------------------------------------------------

void panel(const Canvas& c) {
    // The corner is a fifth of the shorter side, at most 36: a 600 × 400 panel gets 36 and one
    // only 100 high gets 20. Small panels so keep straight edges between their corners.
    roundRect(c.cr, 3, 3, c.w - 6, c.h - 6, std::min(36.0, std::min(c.w, c.h) * 0.2));
    setSource(c.cr, c.main(hex(0x0F172A)), 0.88);
    cairo_fill_preserve(c.cr);
    setSource(c.cr, kWhite, 0.2);
    cairo_set_line_width(c.cr, 5);
    cairo_stroke(c.cr);
}

void panelLight(const Canvas& c) {
    const double r = std::min(36.0, std::min(c.w, c.h) * 0.2);
    // The shadow has the body's size but lies 6 units lower. At h = 400 the body ends at y 390 and
    // the shadow at 396, so it shows only below.
    roundRect(c.cr, 4, 10, c.w - 8, c.h - 14, r);
    fill(c.cr, {0, 0, 0}, 0.25);
    roundRect(c.cr, 4, 4, c.w - 8, c.h - 14, r);
    fillInk(c.cr, c.main(hex(0xFFF7ED)), 7);
    // The decorative line keeps 12 units from the body's edge on all four sides, and its smaller
    // radius suits the inner corner.
    roundRect(c.cr, 16, 16, c.w - 32, c.h - 38, r * 0.7);
    setSource(c.cr, hex(0xFDBA74), 0.8);
    cairo_set_line_width(c.cr, 4);
    cairo_stroke(c.cr);
}

void multiplierBar(const Canvas& c) {
    cairo_t* cr = c.cr;
    const double w = c.w, h = c.h;
    // The zones run from left to right and share their index with the names below, so a change of
    // order has to be made in both arrays.
    const Rgb zones[] = {kPurple, kRed, kOrange, kGreen};
    const char* names[] = {"x5", "x4", "x3", "x2"};
    const double r = h * 0.4;
    roundRect(cr, 4, 4, w - 8, h - 8, r);
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The bar is inset by 4 at each end and split evenly: at 800 wide a zone is 792 / 4 = 198
    // units, the first from x 4 to 202.
    const double zw = (w - 8) / 4;
    for (int i = 0; i < 4; ++i) {
        cairo_rectangle(cr, 4 + i * zw, 4, zw, h - 8);
        verticalGradient(cr, 4, h - 4, lighter(zones[i], 0.25), darker(zones[i], 0.1));
        cairo_fill(cr);
    }
    cairo_restore(cr);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 6);
    cairo_stroke(cr);
    // Starting at 1 draws only the borders between zones, at x 202, 400 and 598 on a bar 800 wide.
    for (int i = 1; i < 4; ++i) {
        cairo_new_path(cr);
        cairo_move_to(cr, 4 + i * zw, 6);
        cairo_line_to(cr, 4 + i * zw, h - 6);
        setSource(cr, kInk, 0.7);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    // The half step centres each label in its zone, the first at x 103 and the last at 697. Text
    // and outline follow the height: 50.4 and 9.6 units at 120.
    for (int i = 0; i < 4; ++i) label(cr, names[i], 4 + (i + 0.5) * zw, h / 2, h * 0.42, kWhite, h * 0.08);
}

void multiplierArrow(const Canvas& c) {  // points down at the bar; its tip is the bottom centre
    cairo_t* cr = c.cr;
    cairo_new_path(cr);
    // The tip. The other points lie in pairs around x = 40, the middle of the 80-unit canvas, so
    // the arrow points exactly at the place it is centred on.
    cairo_move_to(cr, 40, 106);
    cairo_line_to(cr, 74, 44);
    cairo_line_to(cr, 52, 44);
    cairo_line_to(cr, 52, 8);
    cairo_line_to(cr, 28, 8);
    cairo_line_to(cr, 28, 44);
    cairo_line_to(cr, 6, 44);
    cairo_close_path(cr);
    fillInk(cr, kWhite, 6);
}

void targetRing(const Canvas& c) {
    cairo_t* cr = c.cr;
    circle(cr, 128, 128, 108);
    fill(cr, kWhite, 0.12);
    circle(cr, 128, 128, 108);
    // The darker stroke is 20 wide and the white one over it 13, which leaves a soft rim of 3.5
    // units on each side. The rim ends at radius 118, within the canvas's 128.
    setSource(cr, kInk, 0.35);
    cairo_set_line_width(cr, 20);
    cairo_stroke(cr);
    circle(cr, 128, 128, 108);
    setSource(cr, kWhite, 0.85);
    cairo_set_line_width(cr, 13);
    cairo_stroke(cr);
    circle(cr, 128, 128, 13);
    setSource(cr, kWhite, 0.9);
    cairo_fill_preserve(cr);
    setSource(cr, kInk, 0.35);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

void healthFrame(const Canvas& c) {
    roundRect(c.cr, 2, 2, c.w - 4, c.h - 4, c.h * 0.4);
    setSource(c.cr, hex(0x111827), 0.85);
    cairo_fill_preserve(c.cr);
    setSource(c.cr, hex(0xF9FAFB), 0.9);
    cairo_set_line_width(c.cr, 3);
    cairo_stroke(c.cr);
}

void healthFill(const Canvas& c, Rgb colour) {
    // The colour passed in is only the default; a variant on the sprite replaces it, for the green
    // and red bars too.
    colour = c.main(colour);
    // The fill covers its whole canvas and has no outline, so the drawn width is the full width
    // the bar was asked for.
    roundRect(c.cr, 0, 0, c.w, c.h, c.h * 0.4);
    verticalGradient(c.cr, 0, c.h, lighter(colour, 0.3), darker(colour, 0.1));
    cairo_fill(c.cr);
    roundRect(c.cr, c.h * 0.3, c.h * 0.12, c.w - c.h * 0.6, c.h * 0.28, c.h * 0.14);
    fill(c.cr, kWhite, 0.35);
}

// --- the game's icon (256 × 256) ------------------------------------------------------------------

// A blue monster on a medallion over a rounded, sunny square: reads at launcher sizes.
void appIcon(const Canvas& c) {
    cairo_t* cr = c.cr;
    roundRect(cr, 10, 16, 238, 234, 56);
    fill(cr, {0, 0, 0}, 0.25);
    roundRect(cr, 6, 6, 240, 236, 56);
    verticalGradient(cr, 6, 242, lighter(kGold, 0.35), darker(kOrange, 0.05));
    cairo_fill_preserve(cr);
    setSource(cr, kInk);
    cairo_set_line_width(cr, 8);
    cairo_stroke(cr);
    roundRect(cr, 24, 22, 204, 92, 40);
    fill(cr, kWhite, 0.2);
    circle(cr, 126, 132, 92);
    fillInk(cr, hex(0xFFFBEB), 7);
    // The face is drawn around the origin and enlarged 1.45 times: its body's radius of 50 becomes
    // 72.5, inside the medallion's 92, and the plate's point lands near y 208, above the
    // medallion's lower edge at 224.
    cairo_save(cr);
    cairo_translate(cr, 126, 130);
    cairo_scale(cr, 1.45, 1.45);
    monsterFace(cr, Kind::Blue, 0, 0);
    cairo_restore(cr);
}

// --- the book ------------------------------------------------------------------------------------

/// The drawing of every sprite, by name.
std::map<std::string, std::function<void(const Canvas&)>> buildDrawings() {
    std::map<std::string, std::function<void(const Canvas&)>> r;
    const auto add = [&r](std::string name, std::function<void(const Canvas&)> draw) {
        // A failed insertion means the name is already taken. The name is copied into the map, not
        // moved, so the message can still use it.
        if (!r.emplace(name, std::move(draw)).second) throw std::logic_error("two drawings of sprite " + name);
    };
    const struct {
        const char* name;
        Kind kind;
    } kinds[] = {{"blue", Kind::Blue},
                 {"green", Kind::Green},
                 {"orange", Kind::Orange},
                 {"purple", Kind::Purple},
                 {"red", Kind::Red}};
    for (const auto& k : kinds) {
        // The drawings are run long after this function has returned, so they capture copies.
        // Capturing k by reference would leave them pointing at a local array that is gone.
        const Kind kind = k.kind;
        add(std::string("card_color_") + k.name, [kind](const Canvas& c) { colourCard(c, kind); });
    }
    add("card_multiply", multiplyCard);
    add("card_add", addCard);
    add("card_upgrade", upgradeCard);
    add("card_transform", transformCard);
    add("card_action", actionCard);
    for (const auto& k : kinds) {
        const Rgb colour = kindColour(k.kind);
        // The variant is looked up when the sprite is drawn, not here, so one drawing serves all
        // tints.
        add(std::string("card_bg_") + k.name, [colour](const Canvas& c) { cardBackground(c, c.main(colour)); });
    }
    const struct {
        const char* name;
        Rgb colour;
    } kindBacks[] = {
        {"multiply", kMultiply}, {"add", kAdd}, {"upgrade", kUpgrade}, {"transform", kTransform}, {"action", kAction}};
    for (const auto& k : kindBacks) {
        const Rgb colour = k.colour;
        add(std::string("card_bg_") + k.name, [colour](const Canvas& c) { cardBackground(c, c.main(colour)); });
    }

    const struct {
        const char* name;
        Rgb colour;
    } buttons[] = {{"green", kGreen}, {"blue", kBlue},     {"orange", kOrange},
                   {"red", kRed},     {"purple", kPurple}, {"yellow", kGold}};
    const struct {
        const char* suffix;
        Press state;
    } states[] = {{"", Press::Normal}, {"_pressed", Press::Pressed}, {"_disabled", Press::Disabled}};
    for (const auto& s : states) {
        const Press state = s.state;
        // The plain name takes its colour from the sprite's variant (green without one).
        add(std::string("button") + s.suffix, [state](const Canvas& c) { button(c, c.main(kGreen), state); });
        // State and colour combine into names such as "button_green_pressed": 3 states with 1
        // plain and 6 coloured buttons make 21 drawings. The names must match those of
        // gameSpriteInfos letter for letter.
        for (const auto& b : buttons) {
            const Rgb colour = b.colour;
            add(std::string("button_") + b.name + s.suffix,
                [colour, state](const Canvas& c) { button(c, c.main(colour), state); });
        }
    }

    add("icon_coin", coin);
    add("icon_video", video);
    add("icon_gear", gear);
    add("icon_catalogue", catalogue);
    add("icon_power", power);
    add("icon_lock", lock);
    add("icon_retry", retry);
    add("icon_close", closeMark);
    // These drawings take a second argument, so a small lambda fixes it to give the signature the
    // map stores.
    add("icon_sound_on", [](const Canvas& c) { speaker(c, true); });
    add("icon_sound_off", [](const Canvas& c) { speaker(c, false); });
    add("icon_vibration_on", [](const Canvas& c) { vibration(c, true); });
    add("icon_vibration_off", [](const Canvas& c) { vibration(c, false); });

    add("boss_brontle", brontle);
    add("boss_vesk", vesk);
    add("boss_pellow", pellow);

    add("progress_done", progressDone);
    add("progress_todo", progressTodo);
    add("tutorial_hand", hand);

    add("panel", panel);
    add("panel_light", panelLight);
    add("multiplier_bar", multiplierBar);
    add("multiplier_arrow", multiplierArrow);
    add("target_ring", targetRing);
    add("healthbar_frame", healthFrame);
    add("healthbar_fill", [](const Canvas& c) { healthFill(c, kWhite); });
    add("healthbar_fill_green", [](const Canvas& c) { healthFill(c, kGreen); });
    add("healthbar_fill_red", [](const Canvas& c) { healthFill(c, kRed); });

    add("app_icon", appIcon);
    return r;
}

/// The book's sprites (gameSpriteInfos) with their drawings: each name drawn exactly once.
std::vector<SpriteRecipe> buildRecipes() {
    std::map<std::string, std::function<void(const Canvas&)>> drawings = buildDrawings();
    std::vector<SpriteRecipe> recipes;
    // Following the list and not the map keeps the book's order; the map is sorted by name.
    for (const SpriteInfo& info : gameSpriteInfos()) {
        const auto drawing = drawings.find(info.name);
        // This also catches a name listed twice, since its drawing was removed from the map the
        // first time.
        if (drawing == drawings.end()) throw std::logic_error("sprite " + info.name + " has no drawing");
        recipes.push_back({info, std::move(drawing->second)});
        // Erased once used, so whatever remains after the loop is a drawing that no listed sprite
        // claims.
        drawings.erase(drawing);
    }
    if (!drawings.empty()) throw std::logic_error("drawing " + drawings.begin()->first + " is of no sprite");
    return recipes;
}

}  // namespace

const std::vector<SpriteRecipe>& gameSpriteRecipes() {
    // Built on the first call, once even if several threads arrive together. If the list and the
    // drawings disagree, the exception comes out of that call and the next call tries again.
    static const std::vector<SpriteRecipe> recipes = buildRecipes();
    return recipes;
}
