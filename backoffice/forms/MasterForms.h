#pragma once
// Hooks the back-office editors of master data into the launcher and the
// settings dialog: staff, menu layout, goods and members. Reads the staff
// card length at start.
void RegisterMasterForms();
