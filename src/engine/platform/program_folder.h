#pragma once
#include <QString>

// The program folder: where the settings file, the reports and the files the program
// writes beside itself live.
namespace platform {

// Folder of the executable; tests point it at a temporary folder.
QString program_folder();
void set_program_folder(const QString& folder);
QString program_path(const QString& relative);

}
