#pragma once

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

// Registers the compiled-in art; the resource lives in a static library, so the
// program and the tests call this once before the first image is loaded.
void QvInitResources();

// The art is kept under its numeric resource id and type: ":/res/PNG/276.png",
// ":/res/BITMAP/275.png", ":/res/ICON/128.png" (bitmaps and icons are stored as
// PNG files too).
QString ResourcePath(const char* type, unsigned id);

// The decoded picture of a resource, null when it is missing or does not decode.
// A picture is decoded when it is first asked for and then kept: every caller
// shares that one copy (a QImage copy shares the pixels until it is written to),
// and resources holding the same bytes share one decoded copy. UI thread only.
QImage QvPicture(const char* type, unsigned id);

// One picture of the art: its resource type and id.
struct QvPictureId {
    const char* type;
    unsigned id;
};

// Decodes the given pictures in a thread of its own while the UI thread goes on
// (a start has the frame and the language texts to make meanwhile). QvPicture of
// any of them waits for that thread and then keeps its pictures as if it had
// decoded them itself: the same pictures, and those of identical bytes still
// share one copy. One at a time; made, asked and ended on the UI thread. The end
// waits for the thread, so none outlives the program's start.
class QvPicturesAhead {
public:
    explicit QvPicturesAhead(std::vector<QvPictureId> pictures);
    ~QvPicturesAhead();
    QvPicturesAhead(const QvPicturesAhead&) = delete;
    QvPicturesAhead& operator=(const QvPicturesAhead&) = delete;

    struct Batch;

private:
    std::unique_ptr<Batch> m_batch;
};
