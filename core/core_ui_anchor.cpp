// Keeps the UI library non-empty while its first sources are written.
