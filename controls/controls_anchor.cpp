// Keeps the controls library non-empty while its first sources are written.
