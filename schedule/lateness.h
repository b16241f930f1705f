// SPDX-License-Identifier: MIT
#pragma once
// How late a launch is, in the words the missed-launch question uses.

#include <QString>
#include <QtGlobal>

// "30秒", "5分", "2時間15分", "3日と4時間": the two largest units that
// matter, the smaller one left out where it is 0. Negative counts as 0.
QString LatenessText(qint64 seconds);
