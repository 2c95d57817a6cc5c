// Keeps the core library non-empty while its first sources are written.
