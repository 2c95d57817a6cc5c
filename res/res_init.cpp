#include "res/res_init.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QtCore/qglobal.h>

#include <thread>
#include <utility>

static void initQuorvaneResource() {
    Q_INIT_RESOURCE(quorvane);
}

void QvInitResources() {
    initQuorvaneResource();
}

QString ResourcePath(const char* type, unsigned id) {
    return QStringLiteral(":/res/%1/%2.png").arg(QString::fromLatin1(type)).arg(id);
}

namespace {

QHash<QString, QImage>& byPath() {
    static QHash<QString, QImage> pictures;
    return pictures;
}

QHash<QByteArray, QImage>& byBytes() {
    static QHash<QByteArray, QImage> pictures;
    return pictures;
}

// Keeps the picture of path, decoded from bytes (none when the resource is
// missing), unless a picture of the same bytes is kept already.
QImage keep(const QString& path, const QByteArray& bytes, const QImage& decoded, bool missing) {
    QImage picture;
    if (!missing) {
        auto same = byBytes().constFind(bytes);
        if (same != byBytes().constEnd()) {
            picture = *same;
        } else {
            picture = decoded;
            byBytes().insert(bytes, picture);
        }
    }
    byPath().insert(path, picture);
    return picture;
}

} // namespace

struct QvPicturesAhead::Batch {
    struct Entry {
        QString path;
        QByteArray bytes;
        QImage picture;
        bool missing = false;
    };
    std::vector<Entry> entries; // the thread's alone until it is joined
    std::thread thread;

    // On the UI thread: waits for the thread and keeps what it decoded.
    void Adopt() {
        if (!thread.joinable())
            return;
        thread.join();
        for (const Entry& e : entries)
            if (!byPath().contains(e.path))
                keep(e.path, e.bytes, e.picture, e.missing);
        entries.clear();
    }

    bool Covers(const QString& path) const {
        for (const Entry& e : entries)
            if (e.path == path)
                return true;
        return false;
    }
};

namespace {
QvPicturesAhead::Batch* g_ahead = nullptr;
}

QvPicturesAhead::QvPicturesAhead(std::vector<QvPictureId> pictures) : m_batch(std::make_unique<Batch>()) {
    for (const QvPictureId& p : pictures)
        m_batch->entries.push_back({ResourcePath(p.type, p.id), {}, {}, false});
    // QFile on the resources and QImage are safe off the UI thread (a QPixmap is not).
    m_batch->thread = std::thread([batch = m_batch.get()] {
        for (std::size_t i = 0; i < batch->entries.size(); ++i) {
            Batch::Entry& e = batch->entries[i];
            QFile file(e.path);
            e.missing = !file.open(QIODevice::ReadOnly);
            if (e.missing)
                continue;
            e.bytes = file.readAll();
            // Identical bytes in one batch are decoded once.
            for (std::size_t j = 0; j < i && e.picture.isNull(); ++j)
                if (!batch->entries[j].missing && batch->entries[j].bytes == e.bytes)
                    e.picture = batch->entries[j].picture;
            if (e.picture.isNull())
                e.picture = QImage::fromData(e.bytes);
        }
    });
    if (g_ahead)
        g_ahead->Adopt();
    g_ahead = m_batch.get();
}

QvPicturesAhead::~QvPicturesAhead() {
    m_batch->Adopt();
    if (g_ahead == m_batch.get())
        g_ahead = nullptr;
}

QImage QvPicture(const char* type, unsigned id) {
    const QString path = ResourcePath(type, id);
    if (g_ahead && g_ahead->Covers(path))
        g_ahead->Adopt();
    auto known = byPath().constFind(path);
    if (known != byPath().constEnd())
        return *known;
    QFile file(path);
    const bool missing = !file.open(QIODevice::ReadOnly);
    const QByteArray bytes = missing ? QByteArray() : file.readAll();
    const bool decodedBefore = byBytes().contains(bytes);
    return keep(path, bytes, missing || decodedBefore ? QImage() : QImage::fromData(bytes), missing);
}
