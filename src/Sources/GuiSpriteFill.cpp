// The quad builders of image widgets: plain quad, nine-slice, tiles and partial fills with their
// radial cuts. Positions and texture coordinates of a cut piece get the same cut, so the image
// is clipped, not squeezed.
#include <cmath>

#include "Resource/Texture/Base/Texture.h"
#include "Resource/Texture/Base/TextureImpl.h"
#include "Sources/GuiBasicSprite.h"
#include "foundation/Debugger.h"

namespace Tovra {
namespace Gui {

using Math3D::Color;
using Math3D::Vector2;
using Math3D::Vector3;
using Math3D::Vector4;

namespace {

// 65,536 tiles cover a 4096-pixel square in 16-pixel tiles; each is four vertices.
constexpr int kMaxTiles = 65536;

// In this form, so that results match to the bit.
float SpriteLerp(float a, float b, float t) {
    return a * (1.0f - t) + b * t;
}

// A NaN fails both comparisons and comes back unchanged.
float SpriteClamp(float value, float low, float high) {
    return value < low ? low : (value > high ? high : value);
}

int CornerIndex(int value) {
    // The second step brings negative values into range: -1 gives -1 + 4 = 3, and 5 gives 1 + 4 =
    // 5, which wraps to 1.
    return ((value % 4) + 4) % 4;
}

// Appends to the three lists in step, so that index n means the same vertex in each. It holds
// references and must not outlive the caller's vectors.
struct QuadSink {
    std::vector<Vector3>& positions;
    std::vector<Vector2>& uvs;
    std::vector<Color>& colors;
    Color color;

    void Vertex(float x, float y, float u, float v) {
        positions.emplace_back(x, y, 0.0f);
        uvs.emplace_back(u, v);
        colors.push_back(color);
    }
    // Corners in the order (left, bottom), (left, top), (right, top), (right, bottom).
    void Quad(const Vector2* p, const Vector2* q) {
        for (int i = 0; i < 4; ++i) {
            Vertex(p[i].x, p[i].y, q[i].x, q[i].y);
        }
    }
    // Emits the corners in the same order as Quad, so both give the same winding. Mirroring is
    // done by passing u0 > u1 or v0 > v1, not by swapping positions.
    void Rect(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1) {
        Vertex(x0, y0, u0, v0);
        Vertex(x0, y1, u0, v1);
        Vertex(x1, y1, u1, v1);
        Vertex(x1, y0, u1, v0);
    }
};

}  // namespace

void EGuiBasicSprite::FillSpriteGeometry(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                                         std::vector<Color>& colors, const Vector4& outer,
                                         const Vector4& inner) {
    // The nine-slice and the tiles read these members and take no rectangles as parameters, so
    // both must be set before the switch.
    outerRect = outer;
    innerRect = inner;
    switch (GetType()) {
        case SpriteSimple:
            AddPlainQuad(positions, uvs, colors);
            break;
        case SpriteSlice:
            AddNineSlice(positions, uvs, colors);
            break;
        case SpriteTiled:
            AddTiles(positions, uvs, colors);
            break;
        case SpriteFilled:
            AddPartialFill(positions, uvs, colors);
            break;
        default:
            break;
    }
}

void EGuiBasicSprite::AddPlainQuad(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                                   std::vector<Color>& colors) {
    const Vector4 r = GetDrawingRect();
    const Vector4 t = GetFlippedOuterRect();
    QuadSink sink{positions, uvs, colors, GetDrawColor()};
    sink.Rect(r.x, r.y, r.z, r.w, t.x, t.y, t.z, t.w);
}

void EGuiBasicSprite::AddNineSlice(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                                   std::vector<Color>& colors) {
    const Vector4 border = GetBorder();
    const float scale = GetPixelScale();
    // The border's x, y, z, w are used as left, bottom, right and top, scaled to widget units.
    const float L = border.x * scale, B = border.y * scale, R = border.z * scale, T = border.w * scale;
    // Without any border the nine cells would show the same as one quad.
    if (L == 0.0f && B == 0.0f && R == 0.0f && T == 0.0f) {
        AddPlainQuad(positions, uvs, colors);
        return;
    }
    const Vector4 r = GetDrawingRect();
    const Vector4& o = outerRect;
    const Vector4& in = innerRect;
    const int flip = spriteGroup.flip.value;
    float X[4] = {r.x, 0.0f, 0.0f, r.z};
    float Y[4] = {r.y, 0.0f, 0.0f, r.w};
    float U[4], V[4];
    // Mirrored, the image's right border lies on the widget's left side, so the widths change
    // places along with the coordinates. For a widget from 0 to 100 with L = 10 and R = 20, the
    // cuts are at 10 and 80 unflipped, and at 20 and 90 flipped.
    if (flip == FlipHorizontally || flip == FlipBoth) {
        X[1] = r.x + R;
        X[2] = r.z - L;
        U[0] = o.z, U[1] = in.z, U[2] = in.x, U[3] = o.x;
    } else {
        X[1] = r.x + L;
        X[2] = r.z - R;
        U[0] = o.x, U[1] = in.x, U[2] = in.z, U[3] = o.z;
    }
    if (flip == FlipVertically || flip == FlipBoth) {
        Y[1] = r.y + T;
        Y[2] = r.w - B;
        V[0] = o.w, V[1] = in.w, V[2] = in.y, V[3] = o.y;
    } else {
        Y[1] = r.y + B;
        Y[2] = r.w - T;
        V[0] = o.y, V[1] = in.y, V[2] = in.w, V[3] = o.w;
    }
    QuadSink sink{positions, uvs, colors, GetDrawColor()};
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            // Only the middle cell depends on drawCenter; without it eight quads remain and the
            // frame stays whole.
            if (i == 1 && j == 1 && !drawCenter) {
                continue;
            }
            sink.Rect(X[i], Y[j], X[i + 1], Y[j + 1], U[i], V[j], U[i + 1], V[j + 1]);
        }
    }
}

void EGuiBasicSprite::AddTiles(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                               std::vector<Color>& colors) {
    Resource::Texture* texture = GetMainTexture();
    if (texture == nullptr || texture->GetImpl() == nullptr) {
        return;
    }
    // Read as unsigned, as the texel counts are.
    const float W = static_cast<float>(static_cast<unsigned>(texture->GetImpl()->width));
    const float H = static_cast<float>(static_cast<unsigned>(texture->GetImpl()->height));
    // A tile is the inner part of the texture in texels, times the pixel scale: an inner range of
    // 0.25 to 0.75 on 128 texels at scale 1 gives 64.
    const float tw = (innerRect.z - innerRect.x) * W * GetPixelScale();
    const float th = (innerRect.w - innerRect.y) * H * GetPixelScale();
    // Also stops tiles of no size, which would never end the loops.
    if (!(tw >= 2.0f) || !(th >= 2.0f)) {
        return;
    }
    const int flip = spriteGroup.flip.value;
    // Swapping the ends mirrors each tile in itself; the tiles are still laid from the rectangle's
    // left and bottom edges.
    float ua = innerRect.x, ub = innerRect.z, va = innerRect.y, vb = innerRect.w;
    if (flip == FlipHorizontally || flip == FlipBoth) {
        std::swap(ua, ub);
    }
    if (flip == FlipVertically || flip == FlipBoth) {
        std::swap(va, vb);
    }
    const Vector4 r = GetDrawingRect();
    // A huge widget or a tiny tile would otherwise ask for any number of quads; steps are counted
    // so that a far-off rectangle, where adding a tile no longer moves the float, still ends.
    const double columns = std::ceil((static_cast<double>(r.z) - r.x) / tw);
    const double rows = std::ceil((static_cast<double>(r.w) - r.y) / th);
    // The product is taken in double, so it cannot overflow an int, and the negated test also
    // catches NaN.
    if (!(columns * rows <= kMaxTiles)) {
        // Two negative counts can have a large product too; a rectangle turned inside out returns
        // without a message.
        if (!(columns <= 0.0 || rows <= 0.0)) {
            Debugger::Log("A tiled sprite of %.0f x %.0f tiles is not drawn: more than %d tiles", columns,
                          rows, kMaxTiles);
        }
        return;
    }
    QuadSink sink{positions, uvs, colors, GetDrawColor()};
    for (int row = 0; row < static_cast<int>(rows); ++row) {
        const float y = r.y + static_cast<float>(row) * th;
        float yEnd = y + th, vEnd = vb;
        if (yEnd > r.w) {
            // The row's texture range is cut by the same share as its height, so the top row shows
            // part of a tile at full scale.
            vEnd = SpriteLerp(va, vb, (r.w - y) / th);
            yEnd = r.w;
        }
        for (int column = 0; column < static_cast<int>(columns); ++column) {
            const float x = r.x + static_cast<float>(column) * tw;
            float xEnd = x + tw, uEnd = ub;
            // For a width of 100 and tiles of 40 there are three columns; the third starts at 80,
            // ends at 100 and takes (100 - 80) / 40 = half of the texture range. Since the lerp
            // starts at ua, this holds for swapped ends as well.
            if (xEnd > r.z) {
                uEnd = SpriteLerp(ua, ub, (r.z - x) / tw);
                xEnd = r.z;
            }
            sink.Rect(x, y, xEnd, yEnd, ua, va, uEnd, vEnd);
        }
    }
}

void EGuiBasicSprite::AddPartialFill(std::vector<Vector3>& positions, std::vector<Vector2>& uvs,
                                     std::vector<Color>& colors) {
    const float f = spriteGroup.fillAmount.value;
    // Written as a negated test so that a NaN amount draws nothing either.
    if (!(f >= 0.001f)) {
        return;
    }
    const bool invert = spriteGroup.invert.value;
    const int direction = spriteGroup.fillDirection.value;
    const Vector4 r = GetDrawingRect();
    float vx = r.x, vy = r.y, vz = r.z, vw = r.w;
    const Vector4 t = GetFlippedOuterRect();
    float ux = t.x, uy = t.y, uz = t.z, uw = t.w;
    // The filled part keeps the left edge, or the right one when inverted: 0.25 of a widget from 0
    // to 200 gives 0 to 50, or 150 to 200. For a mirrored image s is negative, which moves the
    // texture edge together with the position edge.
    if (direction == FillHorizontal) {
        const float s = (uz - ux) * f;
        if (invert) {
            vx = vz - (vz - vx) * f;
            ux = uz - s;
        } else {
            vz = (vz - vx) * f + vx;
            uz = ux + s;
        }
    } else if (direction == FillVertical) {
        const float s = (uw - uy) * f;
        if (invert) {
            vy = vw - (vw - vy) * f;
            uy = uw - s;
        } else {
            vw = (vw - vy) * f + vy;
            uw = uy + s;
        }
    }
    // Corner order of QuadSink::Quad. The linear fills and the full quad use these values as they
    // are; the half and quarter fills overwrite them through piece before each cut.
    Vector2 P[4] = {Vector2(vx, vy), Vector2(vx, vw), Vector2(vz, vw), Vector2(vz, vy)};
    Vector2 Q[4] = {Vector2(ux, uy), Vector2(ux, uw), Vector2(uz, uw), Vector2(uz, uy)};
    QuadSink sink{positions, uvs, colors, GetDrawColor()};
    // One piece between the fractions (fx0, fy0) and (fx1, fy1) of the rectangle.
    auto piece = [&](float fx0, float fx1, float fy0, float fy1) {
        P[0].x = P[1].x = SpriteLerp(vx, vz, fx0);
        P[2].x = P[3].x = SpriteLerp(vx, vz, fx1);
        P[0].y = P[3].y = SpriteLerp(vy, vw, fy0);
        P[1].y = P[2].y = SpriteLerp(vy, vw, fy1);
        Q[0].x = Q[1].x = SpriteLerp(ux, uz, fx0);
        Q[2].x = Q[3].x = SpriteLerp(ux, uz, fx1);
        Q[0].y = Q[3].y = SpriteLerp(uy, uw, fy0);
        Q[1].y = Q[2].y = SpriteLerp(uy, uw, fy1);
    };
    // The radial branches need an amount below 1; at 1 or more they fall through to the whole quad
    // at the end.
    if (f < 1.0f && direction == FillRadial90) {
        if (CutRadially(P, Q, f, invert, 0)) {
            sink.Quad(P, Q);
        }
        return;
    }
    if (f < 1.0f && direction == FillRadial180) {
        // The left half turns about its corner 3 and the right half about its corner 0, which are
        // both the middle of the bottom edge, so the two wedges join into one sweep.
        for (int side = 0; side < 2; ++side) {
            const float fx0 = side == 0 ? 0.0f : 0.5f;
            const float fx1 = side == 0 ? 0.5f : 1.0f;
            // The whole height: lerp at 0 and 1 gives the edges themselves.
            piece(fx0, fx1, 0.0f, 1.0f);
            // The halves fill one after the other. At 0.75 the left half gets 1.5, clamped to 1,
            // and the right half 0.5; inverted, the right half is the full one.
            const float share =
                invert ? 2.0f * f - static_cast<float>(1 - side) : 2.0f * f - static_cast<float>(side);
            // A piece whose share is used up still shows a wedge of one hundredth of its turn.
            if (CutRadially(P, Q, SpriteClamp(share, 0.01f, 1.0f), !invert, CornerIndex(side + 3))) {
                sink.Quad(P, Q);
            }
        }
        return;
    }
    if (f < 1.0f && direction == FillRadial360) {
        // The quarters run left bottom, left top, right top, right bottom.
        for (int k = 0; k < 4; ++k) {
            const float fx0 = k < 2 ? 0.0f : 0.5f, fx1 = k < 2 ? 0.5f : 1.0f;
            const float fy0 = (k == 0 || k == 3) ? 0.0f : 0.5f, fy1 = (k == 0 || k == 3) ? 0.5f : 1.0f;
            piece(fx0, fx1, fy0, fy1);
            // The corner of the quarter that lies at the rectangle's centre: quarter 0, at the
            // left bottom, turns about its corner 2, its right top.
            const int c = (k + 2) % 4;
            // The left top quarter (c = 3) fills first, then left bottom, right bottom and right
            // top; inverted, the order is reversed. At 0.5 the shares are 2, 1, 0 and -1 before
            // the clamp.
            const float share =
                invert ? 4.0f * f - static_cast<float>(c) : 4.0f * f - static_cast<float>(3 - c);
            if (CutRadially(P, Q, SpriteClamp(share, 0.01f, 1.0f), invert, c)) {
                sink.Quad(P, Q);
            }
        }
        return;
    }
    // Reached by linear fills, by radial fills at 1 or more, and by a direction that matches no
    // case.
    sink.Quad(P, Q);
}

// Cuts both quads in place and returns false when there is nothing to draw, in which case the
// corners are untouched.
bool EGuiBasicSprite::CutRadially(Vector2* corners, Vector2* texCoords, float fill, bool invert, int corner) {
    if (!(fill >= 0.001f)) {
        return false;
    }
    // Neighbouring corners are mirror images, so the turning sense must change at odd ones to keep
    // one direction around the pivot.
    if (corner & 1) {
        invert = !invert;
    }
    // A full piece needs no cut. An inverted full piece goes on with a = 0, an angle that leaves
    // the corners where they are.
    if (!invert && fill > 0.999f) {
        return true;
    }
    float a = SpriteClamp(fill, 0.01f, 1.0f);
    if (invert) {
        a = 1.0f - a;
    }
    // A share of the quarter turn in radians: 0.5 gives 45 degrees.
    const double angle = static_cast<double>(a * 1.5707964f);
    const float cs = static_cast<float>(std::cos(angle));
    const float sn = static_cast<float>(std::sin(angle));
    // The cut works in fractions of the quad's sides, so the same cosine and sine fit positions
    // and texture coordinates alike.
    CutCorner(corners, cs, sn, invert, corner);
    CutCorner(texCoords, cs, sn, invert, corner);
    return true;
}

// Scales the larger of cosine and sine to 1, which puts the end of the ray on the quad's edge; the
// other is then the fraction along that edge. On a unit square with corner 0, not inverted, a
// quarter fill has sn / cs = 0.414: i1 and i2 both land on (1, 0.414), leaving a triangle along
// the bottom.
void EGuiBasicSprite::CutCorner(Vector2* p, float cs, float sn, bool invert, int corner) {
    // i0 is the pivot and i2 the opposite corner, so the two differ in both axes and every lerp
    // runs from the pivot outwards.
    const int i0 = CornerIndex(corner), i1 = CornerIndex(corner + 1);
    const int i2 = CornerIndex(corner + 2), i3 = CornerIndex(corner + 3);
    // At an odd corner i1 shares its y with the pivot, while at an even one it shares its x, so i1
    // and i3 change roles between the two halves of this method.
    if (corner & 1) {
        if (sn > cs) {
            cs = cs / sn;
            sn = 1.0f;
            if (invert) {
                p[i1].x = SpriteLerp(p[i0].x, p[i2].x, cs);
                p[i2].x = p[i1].x;
            }
        } else if (cs > sn) {
            sn = sn / cs;
            cs = 1.0f;
            if (!invert) {
                p[i2].y = SpriteLerp(p[i0].y, p[i2].y, sn);
                p[i3].y = p[i2].y;
            }
        } else {
            cs = sn = 1.0f;
        }
        if (!invert) {
            // Safe after the step above, which changed only the y of i2 in this case, while this
            // lerp reads the x.
            p[i3].x = SpriteLerp(p[i0].x, p[i2].x, cs);
        } else {
            p[i1].y = SpriteLerp(p[i0].y, p[i2].y, sn);
        }
        return;
    }
    if (cs > sn) {
        sn = sn / cs;
        cs = 1.0f;
        if (!invert) {
            p[i1].y = SpriteLerp(p[i0].y, p[i2].y, sn);
            p[i2].y = p[i1].y;
        }
    } else if (sn > cs) {
        cs = cs / sn;
        sn = 1.0f;
        if (invert) {
            p[i2].x = SpriteLerp(p[i0].x, p[i2].x, cs);
            p[i3].x = p[i2].x;
        }
    } else {
        // At exactly 45 degrees the ray ends in the opposite corner, and one neighbour is moved
        // onto it.
        cs = sn = 1.0f;
    }
    if (invert) {
        p[i3].y = SpriteLerp(p[i0].y, p[i2].y, sn);
    } else {
        p[i1].x = SpriteLerp(p[i0].x, p[i2].x, cs);
    }
}

}  // namespace Gui
}  // namespace Tovra
