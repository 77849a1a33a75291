// The program's icon, drawn as its SVG for the desktop is (see ProgramIcon.h):
// Qt reads no SVG without its image plug-in, which the program does not need.
#include "app/frames/ProgramIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace taruvo {

namespace {

// The SVG's 64 × 64 drawing: a letter in front of a mailbox tray.
void DrawIcon(QPainter& painter) {
  const QColor dark(0x2f, 0x5d, 0x8a);
  painter.setPen(Qt::NoPen);
  painter.setBrush(dark);
  painter.drawRoundedRect(QRectF(6, 30, 52, 26), 4, 4);
  painter.setPen(QPen(dark, 2));
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(10, 10, 44, 30), 2, 2);
  QPainterPath flap;
  flap.moveTo(10, 12);
  flap.lineTo(32, 30);
  flap.lineTo(54, 12);
  painter.setPen(QPen(dark, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
  painter.setBrush(Qt::NoBrush);
  painter.drawPath(flap);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x3f, 0x7f, 0xbf));
  painter.drawRoundedRect(QRectF(6, 40, 52, 16), 4, 4);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(24, 44, 16, 4), 2, 2);
}

}  // namespace

QIcon ProgramIcon() {
  QIcon icon;
  for (const int size : {16, 24, 32, 48, 64, 128}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 64.0, size / 64.0);
    DrawIcon(painter);
    painter.end();
    icon.addPixmap(pixmap);
  }
  return icon;
}

}  // namespace taruvo
