#pragma once
// Registers the sale history with the sale screen (core/forms/FormRegistry.h).
void RegisterHistoryForms();
