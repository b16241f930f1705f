// SPDX-License-Identifier: MIT
#pragma once
// A start whose first moments are still being watched: an application
// started for a launcher or a document may yet end with a failure at once.
// The launch hands the watch back at once, and whoever made the request
// waits for its answer in the event loop.

#include "schedule/host/launchresult.h"

#include <QObject>

class StartWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Gives the answer, once: started, or the message to show. Later calls
    // change nothing.
    void settle(const LaunchResult &result);
    bool isSettled() const { return done; }

signals:
    void settled(const LaunchResult &result);

private:
    bool done = false;
};
