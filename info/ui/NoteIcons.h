#pragma once
// The pictures a note can carry (its icon number indexes them): small
// coloured marks, drawn once.

#include <QIcon>
#include <QImage>

int NoteIconCount();
// The picture of the number, the first one for a number out of range.
const QImage& NoteIconImage(unsigned index);
QIcon NoteIcon(unsigned index);
