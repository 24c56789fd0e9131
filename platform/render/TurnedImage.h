#pragma once

#include <QImage>
#include <QRect>
#include <cstdint>
#include <vector>

class QPainter;

namespace rt {

// Where a picture is one colour: each row of 2 x 2 blocks (a pixel, its right, lower and
// lower right neighbours), as runs of blocks that are all of one colour (`flat`) and runs of
// the blocks between.
struct PictureRuns {
    struct Run {
        uint16_t begin = 0, end = 0;  // blocks [begin, end) of the row
        uint32_t colour = 0;          // of a flat run
        bool flat = false;
        // Of a flat run: the rows above and below whose blocks [begin, end) are all of its
        // colour too.
        uint16_t up = 0, down = 0;
    };
    std::vector<Run> runs;
    std::vector<uint32_t> first;  // the first run of each row, and the end of the last

    void build(const QImage& picture);
    // The run of row y that holds block x, looked for from the run `hint` of that row
    // (which becomes the run found).
    const Run& at(int x, int y, uint32_t& hint) const;
};

// What putting one picture on screen turned keeps between frames: the runs of the picture
// with this `QImage::cacheKey`, the samples of a band of rows, and where in each row of
// runs the last samples were.
struct TurnCache {
    qint64 imageKey = 0;
    PictureRuns runs;
    QImage scratch;
    std::vector<uint32_t> hints;  // for each row of the picture, the run last found there
};

// Puts a premultiplied picture on the painter's device through the painter's transform and
// opacity, smoothly, when that transform turns or shears it: each device pixel within
// `bounds` (device pixels) is mixed from the four picture pixels around where its centre
// falls, and the pixels so made are put on the device unturned. Inside the picture's flat
// parts a whole run of pixels takes their colour at once. Qt's own turned drawing gathers
// the four pixels of every sample with vector gathers, slow on many processors, and shares
// the work out among its drawing threads; on a card that is mostly one colour this costs a
// small part of that. As in Qt's drawing, the pixels whose centres fall on the picture are
// drawn, the picture's outermost pixels going on to its edge. Returns false, drawing
// nothing, when the transform does not turn the picture (Qt's own drawing is fast then) or
// the picture is of another format.
bool drawTurnedImage(QPainter& p, const QImage& picture, const QRect& bounds, TurnCache& cache);

}  // namespace rt
