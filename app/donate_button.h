// SPDX-License-Identifier: MIT
#pragma once
// The donation button's picture and the page it opens.

#include <QFont>
#include <QPixmap>

namespace quorvel {

// Address of the donation page (set at build time, QUORVEL_DONATION_URL).
extern const char* const DonationPageUrl;

// 93 x 27 pixels: an orange pill-shaped face with "Donate" in dark blue
// italics; the corners are transparent.
QPixmap DonateGlyph();
// The lettering's face: Liberation Sans, which the package depends on, so
// that "Donate" fits the picture on every system.
QFont DonateLetteringFont();

}  // namespace quorvel
