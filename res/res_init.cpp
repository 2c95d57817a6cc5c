/*
 * Registers the compiled-in resource and serves its pictures by type and id. QvPicture keeps two
 * static caches, one by path and one by file bytes, so each path is read at most once and
 * identical files share one decoded image.
 */
#include "res/res_init.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QtCore/qglobal.h>

static void initQuorvaneResource() {
    Q_INIT_RESOURCE(quorvane);
}

void QvInitResources() {
    initQuorvaneResource();
}

QString ResourcePath(const char* type, unsigned id) {
    return QStringLiteral(":/res/%1/%2.png").arg(QString::fromLatin1(type)).arg(id);
}

QImage QvPicture(const char* type, unsigned id) {
    static QHash<QString, QImage> byPath;
    static QHash<QByteArray, QImage> byBytes;
    const QString path = ResourcePath(type, id);
    auto known = byPath.constFind(path);
    if (known != byPath.constEnd())
        return *known;
    QImage picture;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        auto same = byBytes.constFind(bytes);
        if (same != byBytes.constEnd()) {
            picture = *same;
        } else {
            picture = QImage::fromData(bytes);
            byBytes.insert(bytes, picture);
        }
    }
    // A missing or undecodable resource is cached as a null image too, so it is never read again.
    byPath.insert(path, picture);
    return picture;
}
