#pragma once

#include <QString>

// Where the application keeps its files. Everything lives under one data folder so that a test
// or a second instance can be given its own.
namespace Paths {
// Makes dir the data folder: creates it and checks that it can be written.
bool setDataDir(const QString& dir, QString* error = nullptr);
QString dataDir();
QString documentsPath();                    // the documents folder
QString documentsFile(const QString& name); // documentsPath() + "/" + name
QString cachesPath();                       // caches (web images, analytics log)
QString settingsFile();                     // the settings store's file
} // namespace Paths
