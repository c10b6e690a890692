// SPDX-License-Identifier: MIT
#include "app/donate_button.h"

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace quorvel {

#ifndef QUORVEL_DONATION_URL
#define QUORVEL_DONATION_URL "https://donate.example.com/cgi-bin/webscr?cmd=_s-xclick&hosted_button_id=QUORVEL-EXAMPLE"
#endif

const char* const DonationPageUrl = QUORVEL_DONATION_URL;

namespace {

constexpr int GlyphWidth = 93;
constexpr int GlyphHeight = 27;
const QColor FaceLight(255, 204, 102);
const QColor FaceDark(240, 140, 20);
const QColor Rim(190, 100, 10);
const QColor Lettering(0, 32, 96);

}  // namespace

QFont DonateLetteringFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(15);
    font.setBold(true);
    font.setItalic(true);
    return font;
}

QPixmap DonateGlyph() {
    QImage image(GlyphWidth, GlyphHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QRectF face(0.5, 0.5, GlyphWidth - 1.0, GlyphHeight - 1.0);
    const qreal radius = face.height() / 2;
    QLinearGradient shade(face.topLeft(), face.bottomLeft());
    shade.setColorAt(0.0, FaceLight);
    shade.setColorAt(0.55, FaceDark);
    shade.setColorAt(1.0, FaceLight);
    painter.setPen(QPen(Rim, 1.0));
    painter.setBrush(shade);
    painter.drawRoundedRect(face, radius, radius);

    painter.setFont(DonateLetteringFont());
    painter.setPen(Lettering);
    painter.drawText(face, Qt::AlignCenter, QStringLiteral("Donate"));
    painter.end();
    return QPixmap::fromImage(image);
}

}  // namespace quorvel
