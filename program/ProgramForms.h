#pragma once
// Registers the forms of the sale, payment and back-office folders with the
// launcher and the settings dialog (core/forms/FormRegistry.h).
void RegisterProgramForms();
