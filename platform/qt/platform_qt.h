#pragma once
// Qt-backed platform stand-ins (printing, desktop services) are declared in this folder.
