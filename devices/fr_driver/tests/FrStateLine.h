#pragma once

#include "FrModel.h"

#include <QCryptographicHash>
#include <QString>

// What a failed call must leave as it was, on one line: the failed-save
// test and its child compare the registrar by it.
inline QString frStateLine(const frdriver::FrModel &model)
{
    const QByteArray tape = QCryptographicHash::hash(model.tapeText().toUtf8(), QCryptographicHash::Sha1).toHex();
    return QString::asprintf("%d %d %d %d %d %s", model.mode(), model.advancedMode(), model.sessionNumber(),
                             int(model.settings().enabled), model.settings().portNumber, tape.constData());
}
