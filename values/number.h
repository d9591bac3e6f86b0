// Number: a money amount or other decimal quantity, one extended float.
//
// A floating operand (float, double, long double) is first cut to SET_DECIMAL
// decimals, by rendering it with format_fixed(x, 18, D) and reading the text
// back, so that 0.1 stands for the decimal 0.1000 and not for the binary
// fraction nearest 0.1. Integers, texts (read by parse_decimal) and other
// Numbers enter unchanged. Quotients are rounded to D decimals; dividing by
// zero gives 0. D is read from the settings table by every operation that
// needs it; a negative SET_DECIMAL counts as 0.
#pragma once

namespace velkor {

class Number {
public:
    Number() = default;
    Number(int v);
    Number(long v);
    Number(float v);  // the only constructor that cuts its operand
    Number(double v);
    Number(long double v);
    Number(const char* text);
    Number(const Number&) = default;

    Number& operator=(int v);
    Number& operator=(long v);
    Number& operator=(float v);
    Number& operator=(double v);
    Number& operator=(long double v);
    Number& operator=(const char* text);
    Number& operator=(const Number&) = default;

    Number& operator+=(int v);
    Number& operator+=(long v);
    Number& operator+=(float v);
    Number& operator+=(double v);
    Number& operator+=(long double v);
    Number& operator+=(const char* text);
    Number& operator+=(const Number& v);

    Number& operator-=(int v);
    Number& operator-=(long v);
    Number& operator-=(float v);
    Number& operator-=(double v);
    Number& operator-=(long double v);
    Number& operator-=(const char* text);
    Number& operator-=(const Number& v);

    Number& operator*=(int v);
    Number& operator*=(long v);
    Number& operator*=(float v);
    Number& operator*=(double v);
    Number& operator*=(long double v);
    Number& operator*=(const char* text);
    Number& operator*=(const Number& v);

    // Floating divisors enter without the cut. The quotient is rounded to D
    // decimals (ties to even); a zero divisor gives 0.
    Number& operator/=(int v);
    Number& operator/=(long v);
    Number& operator/=(float v);
    Number& operator/=(double v);
    Number& operator/=(long double v);
    Number& operator/=(const char* text);
    Number& operator/=(const Number& v);

    bool operator==(int v) const;
    bool operator==(long v) const;
    bool operator==(float v) const;
    bool operator==(double v) const;
    bool operator==(long double v) const;
    bool operator==(const char* text) const;
    bool operator==(const Number& v) const;

    bool operator!=(int v) const;
    bool operator!=(long v) const;
    bool operator!=(float v) const;
    bool operator!=(double v) const;
    bool operator!=(long double v) const;
    bool operator!=(const char* text) const;
    bool operator!=(const Number& v) const;

    bool operator<(int v) const;
    bool operator<(long v) const;
    bool operator<(float v) const;
    bool operator<(double v) const;
    bool operator<(long double v) const;
    bool operator<(const char* text) const;
    bool operator<(const Number& v) const;

    bool operator<=(int v) const;
    bool operator<=(long v) const;
    bool operator<=(float v) const;
    bool operator<=(double v) const;
    bool operator<=(long double v) const;
    bool operator<=(const char* text) const;
    bool operator<=(const Number& v) const;

    bool operator>(int v) const;
    bool operator>(long v) const;
    bool operator>(float v) const;
    bool operator>(double v) const;
    bool operator>(long double v) const;
    bool operator>(const char* text) const;
    bool operator>(const Number& v) const;

    bool operator>=(int v) const;
    bool operator>=(long v) const;
    bool operator>=(float v) const;
    bool operator>=(double v) const;
    bool operator>=(long double v) const;
    bool operator>=(const char* text) const;
    bool operator>=(const Number& v) const;

    long double value() const { return value_; }
    int is_zero() const { return value_ == 0 ? 1 : 0; }
    // Replaces the value by its magnitude / by round_decimals(value, d), d
    // negative for tens, hundreds...; returns the new value.
    long double abs();
    long double round(int d);

private:
    long double value_ = 0;
};

}  // namespace velkor
