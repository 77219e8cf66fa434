#pragma once

#include <memory>

class Database;
class Page;

// The open database of the page's main window; on failure shows "Errore"
// with the engine's text and returns null.
std::shared_ptr<Database> pageDatabase(Page *page);
