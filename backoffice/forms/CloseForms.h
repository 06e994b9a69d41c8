#pragma once
// Registers the cash float and the day closing with the launcher and the
// sale screen (core/forms/FormRegistry.h).
void RegisterCloseForms();
