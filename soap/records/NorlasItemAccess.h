#pragma once
// Typed access by position to the generic item array. Getters tolerate an index beyond the
// count, an empty slot and an item of another type (0, false, empty, null); setters replace
// what the slot held. New items are made in the array's SOAP context, or on the heap when it
// has none.

#include "soap/bindings/SoapBindings.h"

#include <cstdint>
#include <span>
#include <string>

// Adds one slot at the end; an item of another context (or of none) is stored as a copy.
void AppendItem(norlas__array* array, const xsd__anyType* item);
// A deep copy in the context, or on the heap when it is null. Null for a null array.
norlas__array* CopyArray(const norlas__array* array, struct soap* context);
// Puts a norlas:empty placeholder into every empty slot.
void FillEmptyItems(norlas__array* array);
int ItemCount(const norlas__array* array);

void SetIntItem(norlas__array* array, int index, int32_t value);
int32_t GetIntItem(const norlas__array* array, int index);
void SetBoolItem(norlas__array* array, int index, bool value);
bool GetBoolItem(const norlas__array* array, int index);
void SetTextItem(norlas__array* array, int index, const std::wstring& value);
std::wstring GetTextItem(const norlas__array* array, int index);
void SetCStringItem(norlas__array* array, int index, const std::string& value);
std::string GetCStringItem(const norlas__array* array, int index);
void SetDateItem(norlas__array* array, int index, const std::string& value);
std::string GetDateItem(const norlas__array* array, int index);
void SetDateTimeItem(norlas__array* array, int index, const std::string& value);
std::string GetDateTimeItem(const norlas__array* array, int index);
void SetDoubleItem(norlas__array* array, int index, double value);
double GetDoubleItem(const norlas__array* array, int index);
void SetFloatItem(norlas__array* array, int index, float value);
void SetBase64Item(norlas__array* array, int index, const unsigned char* bytes, int size);
std::span<const unsigned char> GetBase64Item(const norlas__array* array, int index);

// Attaches a file on disk under the attachment type; an empty name travels as the file-name part
// of the path. Throws NorlaException when the file cannot be read.
void SetFileItem(norlas__array* array, int index, const std::wstring& path, const char* attachmentType,
                 const std::wstring& name);
norlas__attachedDataFile* GetFileItem(const norlas__array* array, int index);
std::wstring GetFileNameItem(const norlas__array* array, int index);

// Stores the array itself when it belongs to the same (non-null) context, otherwise a deep copy.
void SetSubArray(norlas__array* array, int index, const norlas__array* list);
norlas__array* GetSubArray(const norlas__array* array, int index);
// The list at the position; anything else there is replaced by a new empty list.
norlas__array* GetOrCreateSubArray(norlas__array* array, int index);
void AddIntToListItem(norlas__array* array, int index, int32_t value);

// A copy of the item (in the array's context); nothing when the index is not below the count.
void SetRawItem(norlas__array* array, int index, const xsd__anyType* item);
xsd__anyType* GetRawItem(const norlas__array* array, int index);
