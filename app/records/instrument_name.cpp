/*
 * Reads a program's name from the string table, under kInstrumentNames plus the program number.
 */
#include "app/records/instrument_name.h"

#include "app/app.h"
#include "app/resources/resources.h"
#include "platform/ui/string_table.h"

void InstrumentName(int16_t program, char (&name)[kNameBuffer]) {
  name[0] = '\0';
  if (program >= 0) LoadString(app.hInstance, static_cast<UINT>(kInstrumentNames + program), name, kNameBuffer);
}
