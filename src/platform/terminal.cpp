// The ncurses terminal adapter.
