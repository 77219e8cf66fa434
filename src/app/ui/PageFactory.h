#pragma once

#include <QString>

class Form1;
class Page;

// The one place that decides which page object stands for a key. The main
// window asks it once per key when it is created.
Page *createPage(const QString &key, Form1 &host);

// Attaches the pages' own parts of the navigation items' clicks.
void connectNavigationActions(Form1 &host);
