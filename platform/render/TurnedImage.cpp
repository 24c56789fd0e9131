#include "platform/render/TurnedImage.h"

#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace rt {

namespace {

// Two premultiplied pixels mixed as (256 - f) : f, rounded, two channels at a time.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t f) {
    const uint32_t g = 256 - f;
    const uint32_t rb = (((a & 0xff00ffu) * g + (b & 0xff00ffu) * f + 0x800080u) >> 8) & 0xff00ffu;
    const uint32_t ag =
        (((a >> 8) & 0xff00ffu) * g + ((b >> 8) & 0xff00ffu) * f + 0x800080u) & 0xff00ff00u;
    return rb | ag;
}

// A sample at (u, v) (16.16 fixed point) of the four pixels from p: mixed down the columns
// first, then across, as `mixTwo` does.
inline uint32_t mixOne(const uint32_t* p, qsizetype stride, uint32_t u, uint32_t v) {
    const uint32_t fx = (u >> 8) & 0xff, fy = (v >> 8) & 0xff;
    return mix(mix(p[0], p[stride], fy), mix(p[1], p[stride + 1], fy), fx);
}

// Two samples at once, of the four pixels from p0 and from p1, into out[0] and out[1].
inline void mixTwo(const uint32_t* p0, const uint32_t* p1, qsizetype stride, uint32_t u0,
                   uint32_t v0, uint32_t u1, uint32_t v1, uint32_t* out) {
#if defined(__SSE2__)
    // Each channel widened to 16 bits: (a * (256 - f) + b * f + 128) / 256, as `mix` does.
    auto blend = [](__m128i a, __m128i b, __m128i f) {
        const __m128i g = _mm_sub_epi16(_mm_set1_epi16(256), f);
        const __m128i sum = _mm_add_epi16(_mm_mullo_epi16(a, g), _mm_mullo_epi16(b, f));
        return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128)), 8);
    };
    auto pair = [](const uint32_t* p) {
        return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p));
    };
    const __m128i zero = _mm_setzero_si128();
    const __m128i top = _mm_unpacklo_epi64(pair(p0), pair(p1));
    const __m128i bottom = _mm_unpacklo_epi64(pair(p0 + stride), pair(p1 + stride));
    // Down: [left, right] of each sample.
    const __m128i first = blend(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero),
                                _mm_set1_epi16(short((v0 >> 8) & 0xff)));
    const __m128i second = blend(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero),
                                 _mm_set1_epi16(short((v1 >> 8) & 0xff)));
    // Across: the left pixels of both samples with the right ones.
    const __m128i fx = _mm_unpacklo_epi64(_mm_set1_epi16(short((u0 >> 8) & 0xff)),
                                          _mm_set1_epi16(short((u1 >> 8) & 0xff)));
    const __m128i both =
        blend(_mm_unpacklo_epi64(first, second), _mm_unpackhi_epi64(first, second), fx);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(both, both));
#else
    out[0] = mixOne(p0, stride, u0, v0);
    out[1] = mixOne(p1, stride, u1, v1);
#endif
}

// A sample at (u, v) near the picture's edge, of the pixels nearest to it on the picture.
uint32_t edgeSample(const uint32_t* src, qsizetype stride, int w, int h, int32_t u, int32_t v) {
    const int x0 = std::clamp(u >> 16, 0, w - 1), x1 = std::clamp((u >> 16) + 1, 0, w - 1);
    const int y0 = std::clamp(v >> 16, 0, h - 1), y1 = std::clamp((v >> 16) + 1, 0, h - 1);
    const uint32_t fx = (uint32_t(u) >> 8) & 0xff, fy = (uint32_t(v) >> 8) & 0xff;
    const uint32_t* top = src + y0 * stride;
    const uint32_t* bottom = src + y1 * stride;
    return mix(mix(top[x0], bottom[x0], fy), mix(top[x1], bottom[x1], fy), fx);
}

// Narrows [lo, hi) to the steps x at which s0 + x * ds lies in [0, limit).
void narrow(double s0, double ds, double limit, double& lo, double& hi) {
    if (std::abs(ds) < 1e-12) {
        if (!(s0 >= 0 && s0 < limit)) hi = lo;
        return;
    }
    double a = -s0 / ds, b = (limit - s0) / ds;
    if (ds < 0) std::swap(a, b);
    lo = std::max(lo, a);
    hi = std::min(hi, b);
}

// How many steps j >= 0 keep s + j * step within [start, start + span) (16.16 fixed
// point), given that j = 0 does: estimated in floating point (`inverse` is 1 / |step|),
// then put right step by step.
int stepsWithin(int32_t s, int32_t step, double inverse, uint32_t start, uint32_t span) {
    if (step == 0) return INT32_MAX;
    auto inside = [&](int64_t j) { return uint64_t(s + j * step - int64_t(start)) < span; };
    const double room = step > 0 ? double(start) + span - s : double(s) - start + 1;
    int64_t j = std::clamp<int64_t>(int64_t(room * inverse), 1, INT32_MAX - 1);
    while (j > 1 && !inside(j - 1)) --j;
    while (j < INT32_MAX && inside(j)) ++j;
    return int(j);
}

}  // namespace

void PictureRuns::build(const QImage& picture) {
    // A run of one colour shorter than this is mixed with its neighbours: starting a run
    // costs more than mixing a few samples that need no mixing.
    constexpr int kShortest = 6;
    const int w = picture.width(), h = picture.height();
    runs.clear();
    first.assign(size_t(std::max(h, 1)) + 1, 0);
    if (w < 2 || h < 2) return;  // no blocks
    first.pop_back();
    for (int y = 0; y + 1 < h; ++y) {
        first[size_t(y)] = uint32_t(runs.size());
        const uint32_t* row = reinterpret_cast<const uint32_t*>(picture.constScanLine(y));
        const uint32_t* below = reinterpret_cast<const uint32_t*>(picture.constScanLine(y + 1));
        auto add = [&](int begin, int end, bool flat, uint32_t colour) {
            if (!flat && runs.size() > first[size_t(y)] && !runs.back().flat)
                runs.back().end = uint16_t(end);
            else
                runs.push_back({uint16_t(begin), uint16_t(end), flat ? colour : 0u, flat});
        };
        for (int x = 0; x + 1 < w;) {
            const uint32_t c = row[x];
            int end = x;
            while (end + 1 < w && row[end] == c && row[end + 1] == c && below[end] == c &&
                   below[end + 1] == c)
                ++end;
            if (end - x >= kShortest) {
                add(x, end, true, c);
                x = end;
            } else {
                add(x, std::max(end, x + 1), false, 0);
                x = std::max(end, x + 1);
            }
        }
    }
    first[size_t(h - 1)] = uint32_t(runs.size());
    first.push_back(uint32_t(runs.size()));
    // How far up and down each run of one colour stays so: through the rows above and below
    // whose run of that colour holds all of its blocks.
    auto reach = [&](int y, int next, uint16_t Run::*far) {
        uint32_t j = first[size_t(next)];
        for (uint32_t i = first[size_t(y)]; i < first[size_t(y) + 1]; ++i) {
            Run& r = runs[i];
            if (!r.flat) continue;
            while (runs[j].end <= r.begin) ++j;
            const Run& beside = runs[j];
            if (beside.flat && beside.colour == r.colour && beside.end >= r.end)
                r.*far = uint16_t(std::min(0xfffe, beside.*far + 1));
        }
    };
    for (int y = h - 3; y >= 0; --y) reach(y, y + 1, &Run::down);
    for (int y = 1; y + 1 < h; ++y) reach(y, y - 1, &Run::up);
}

const PictureRuns::Run& PictureRuns::at(int x, int y, uint32_t& hint) const {
    // From where the row was last left: the rows of samples above and below this one cross
    // the picture's rows a few pixels to the side of where this one does.
    const uint32_t lo = first[size_t(y)], hi = first[size_t(y) + 1] - 1;
    uint32_t i = std::clamp(hint, lo, hi);
    while (i < hi && runs[i].end <= x) ++i;
    while (i > lo && runs[i].begin > x) --i;
    hint = i;
    return runs[i];
}

namespace {

// The turned picture as `drawTurnedImage` samples it: `toDevice` maps picture pixels to
// the `area` of device pixels, which `out` (at least of `area`'s size) receives from its
// top-left corner. `hints` are where each row's runs were last looked up (any start will do).
void sampleTurned(const QImage& picture, const PictureRuns& runs, const QTransform& toDevice,
                  const QRect& area, QImage& out, std::vector<uint32_t>& hints) {
    const QTransform from = toDevice.inverted();
    const int w = picture.width(), h = picture.height();
    const int width = area.width();
    // A sample needs its right and lower neighbour inside the picture.
    const int32_t limitU = (w - 1) << 16, limitV = (h - 1) << 16;
    const uint32_t* const src = reinterpret_cast<const uint32_t*>(picture.constBits());
    const qsizetype stride = picture.bytesPerLine() / 4;
    // Picture pixels a step to the right, in 16.16 fixed point.
    const int32_t stepU = int32_t(std::lround(from.m11() * 65536));
    const int32_t stepV = int32_t(std::lround(from.m12() * 65536));
    const double inverseU = stepU ? 1.0 / std::abs(stepU) : 0,
                 inverseV = stepV ? 1.0 / std::abs(stepV) : 0;
    constexpr int kRowsAhead = 2;
    hints.resize(size_t(h));
    for (int y = 0; y < area.height(); ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(out.scanLine(y));
        // Where the centre of the row's first pixel falls, as a position between pixel
        // centres of the picture.
        const double cx = area.x() + 0.5, cy = area.y() + y + 0.5;
        const double u0 = from.m11() * cx + from.m21() * cy + from.dx() - 0.5;
        const double v0 = from.m12() * cx + from.m22() * cy + from.dy() - 0.5;
        double lo = 0, hi = width;
        // The pixels whose centres fall on the picture.
        narrow(u0 + 0.5, from.m11(), w, lo, hi);
        narrow(v0 + 0.5, from.m12(), h, lo, hi);
        // A pixel more on each side: the fixed-point test below decides.
        const int first = std::clamp(int(std::floor(lo)) - 1, 0, width);
        const int end = std::clamp(int(std::ceil(hi)) + 1, first, width);
        std::memset(row, 0, size_t(first) * 4);
        std::memset(row + end, 0, size_t(width - end) * 4);
        int32_t u = int32_t(std::lround((u0 + first * from.m11()) * 65536));
        int32_t v = int32_t(std::lround((v0 + first * from.m12()) * 65536));
        for (int x = first; x < end;) {
            if (u < 0 || v < 0 || u >= limitU || v >= limitV) {
                // Within half a pixel of the picture's edge, its outermost pixels go on to
                // the edge; past it, nothing.
                const bool onPicture =
                    u >= -0x8000 && v >= -0x8000 && u < limitU + 0x8000 && v < limitV + 0x8000;
                row[x++] = onPicture ? edgeSample(src, stride, w, h, u, v) : 0;
                u += stepU;
                v += stepV;
                continue;
            }
            // The samples that stay within one run of the picture, on the same two rows.
            const int iv = v >> 16;
            const PictureRuns::Run& r = runs.at(u >> 16, iv, hints[size_t(iv)]);
            const uint32_t runStart = uint32_t(r.begin) << 16, runSpan = uint32_t(r.end - r.begin)
                                                                         << 16;
            const uint32_t rowStart = uint32_t(iv) << 16;
            if (r.flat) {
                // Every such sample is the run's colour, exactly as mixing would make it,
                // down to the last row the run reaches.
                const uint32_t top = uint32_t(iv - r.up) << 16;
                const uint32_t rows = uint32_t(r.up + r.down + 1) << 16;
                const int k = std::min({end - x, stepsWithin(u, stepU, inverseU, runStart, runSpan),
                                        stepsWithin(v, stepV, inverseV, top, rows)});
                std::fill_n(row + x, k, r.colour);
                x += k;
                u += k * stepU;
                v += k * stepV;
                continue;
            }
            const uint32_t* const line = src + iv * stride;
            // The rows of samples below this one read the picture's rows below these, which
            // are asked for now: a row of samples walks the picture aslant, a few pixels on
            // one row and then on the next, which the processor does not foresee.
            const uint32_t* const ahead = src + std::min(iv + kRowsAhead, h - 1) * stride;
            const int k = std::min({end - x, stepsWithin(u, stepU, inverseU, runStart, runSpan),
                                    stepsWithin(v, stepV, inverseV, rowStart, 0x10000u)});
            const int last = x + k;
            for (; x + 1 < last; x += 2, u += 2 * stepU, v += 2 * stepV) {
                __builtin_prefetch(ahead + (u >> 16));
                mixTwo(line + (u >> 16), line + ((u + stepU) >> 16), stride, uint32_t(u),
                       uint32_t(v), uint32_t(u + stepU), uint32_t(v + stepV), row + x);
            }
            if (x < last) {
                row[x++] = mixOne(line + (u >> 16), stride, uint32_t(u), uint32_t(v));
                u += stepU;
                v += stepV;
            }
        }
    }
}

}  // namespace

bool drawTurnedImage(QPainter& p, const QImage& picture, const QRect& bounds, TurnCache& cache) {
    const QTransform device = p.deviceTransform();
    const QTransform::TransformationType type = device.type();
    if (type != QTransform::TxRotate && type != QTransform::TxShear) return false;
    if (picture.format() != QImage::Format_ARGB32_Premultiplied || picture.width() < 2 ||
        picture.height() < 2 || picture.width() > 16384 || picture.height() > 16384 ||
        !device.isInvertible())
        return false;
    // Steps of many picture pixels to a device pixel are beyond what the fixed point holds
    // (and a picture so shrunk is drawn from a smaller copy).
    const QTransform from = device.inverted();
    if (std::abs(from.m11()) > 1024 || std::abs(from.m12()) > 1024) return false;
    const QRect area = device.mapRect(QRectF(picture.rect())).toAlignedRect().intersected(bounds);
    if (area.isEmpty()) return true;
    if (cache.imageKey != picture.cacheKey()) {
        cache.runs.build(picture);
        cache.imageKey = picture.cacheKey();
    }
    // A band of rows at a time: the samples are put on the device while still in the
    // processor's caches (and a band is too short for Qt to share out among its threads).
    constexpr int kBandRows = 16;
    QImage& scratch = cache.scratch;
    if (scratch.width() < area.width() || scratch.height() < kBandRows ||
        scratch.format() != QImage::Format_ARGB32_Premultiplied)
        scratch = QImage(std::max(area.width(), scratch.width()), kBandRows,
                         QImage::Format_ARGB32_Premultiplied);
    // Put the samples on the device pixel for pixel, unsmoothed: through the world transform
    // that, followed by the painter's own mapping into the device, moves them to their place.
    p.save();
    p.resetTransform();
    const QTransform intoDevice = p.deviceTransform();
    const QTransform back = intoDevice.isIdentity() ? QTransform() : intoDevice.inverted();
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    for (int top = area.top(); top <= area.bottom(); top += kBandRows) {
        const QRect band(area.x(), top, area.width(), std::min(kBandRows, area.bottom() + 1 - top));
        sampleTurned(picture, cache.runs, device, band, scratch, cache.hints);
        p.setTransform(QTransform::fromTranslate(band.x(), band.y()) * back);
        p.drawImage(QPoint(0, 0), scratch, QRect(QPoint(0, 0), band.size()));
    }
    p.restore();
    return true;
}

}  // namespace rt
