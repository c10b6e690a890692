#pragma once
// The donation button's picture and the page it opens.

#include <QPixmap>

namespace quorvel {

// Address of the donation page (set at build time, QUORVEL_DONATION_URL).
extern const char* const DonationPageUrl;

// 93 x 27 pixels: an orange pill-shaped face with "Donate" in dark blue
// italics; the corners are transparent.
QPixmap DonateGlyph();

}  // namespace quorvel
