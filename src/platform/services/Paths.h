#pragma once

#include <QString>

// Where the application keeps its files. Everything lives under one data folder so that a test
// or a second instance can be given its own.
namespace Paths {
// Makes dir the data folder: creates it and checks that it can be written. The data folder and
// what the application creates in it are for the owner only (folders 0700, files 0600).
bool setDataDir(const QString& dir, QString* error = nullptr);
QString dataDir();
QString documentsPath();                    // the documents folder
QString documentsFile(const QString& name); // documentsPath() + "/" + name
QString cachesPath();                       // caches (web images, analytics log)
QString settingsFile();                     // the settings store's file
// Moves a damaged file (or whatever stands in its place) aside as "<path>.damaged" (then
// ".damaged-2"...), so that a new one can be started and the old one still looked at; logs it
// as what. Returns false when it cannot be moved.
bool setAside(const QString& path, const QString& what);
// Makes path a place of the application's own before anything is written or deleted there: a
// symbolic link at path, or at a folder on the way to it below the data folder, is never
// followed but kept aside (as setAside does), and a folder on the way gets a folder of our own.
// Every write and delete in the data folder goes through this first. Paths outside the data
// folder are left as they are. Returns false when a link cannot be moved.
bool claim(const QString& path);
// claim(path), then the folder is created (for the owner only).
bool claimFolder(const QString& path);
// Removes the folder and everything in it; a link in its place or inside goes, not what it
// points to.
bool removeFolder(const QString& path);
} // namespace Paths
