#pragma once
// A record that travels through a serializer: its fields in a fixed order, stopping at the
// first failing item.

class NorlaSerializer;

class NorlaSerializable
{
public:
    virtual bool Write(NorlaSerializer& serializer) const = 0;
    virtual bool Read(NorlaSerializer& serializer) = 0;
    virtual ~NorlaSerializable() = default;
};
