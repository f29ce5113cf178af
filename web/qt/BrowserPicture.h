#pragma once
// The picture a browser shows now, for printing: taken once a frame after
// its last load has been drawn (a grab at the load's end may still hold the
// previous one).

#include <QImage>

class QWebEngineView;

namespace pavilo {

QImage RenderBrowser(QWebEngineView* browser);
// Runs the event loop for about ms, returning early when the program quits:
// the pages go on loading and drawing meanwhile.
void RunEventsFor(int ms);

} // namespace pavilo
