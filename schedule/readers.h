// SPDX-License-Identifier: MIT
#pragma once
// Readers of numeric and date texts. They answer "no value", never fail.
// Full-width digits, signs, point, "／" and "：" read as their ASCII forms.

#include "datetime.h"

#include <QString>
#include <optional>

bool IsNumberText(const QString &text);
double NumberValue(const QString &text);  // 0 for a text that is not numeric

bool IsDateText(const QString &text);
std::optional<DateTime> DateTimeFromText(const QString &text);
std::optional<DateTime> DateFromText(const QString &text);  // whole part
std::optional<DateTime> TimeFromText(const QString &text);  // fraction
