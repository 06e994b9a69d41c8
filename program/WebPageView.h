#pragma once
// The back-office page's view, as the web engine's program shows it.
class QWebEngineView;
class QWidget;

// A view that shows a Korean notice, never the engine's English error page,
// when the store server's address cannot be reached.
QWebEngineView* CreateWebPageView(QWidget* parent = nullptr);
