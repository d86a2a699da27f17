// A picture of a window as it shows, for the test client's screenshots.
#pragma once

#include <QPixmap>

class QWidget;

// Grabs what the window shows. A grab sends the resize events still owed to
// every widget of the window, hidden ones too, and a hidden GL view would make
// its context and frame buffer only to be thrown away: under a sanitizer on a
// busy machine each costs about half a second, and a window holds dozens.
// Those resizes are held back; hidden widgets are not drawn.
QPixmap grabVisible(QWidget *window);
